// framePageText: the texts a page keeps, its pieces joined, and the chunks of a body.
#include "passes/framePageText.h"

#include <algorithm>
#include <string>
#include <utility>

std::string_view framePageText::Keep(vString text) {
  kept_.push_back(std::move(text));
  return kept_.back().view();
}

std::size_t framePageText::size() const {
  std::size_t size = 0;
  for (std::string_view piece : pieces_) size += piece.size();
  return size;
}

vString framePageText::Join(const std::vector<std::string_view>& pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string joined;
  joined.reserve(size);
  for (std::string_view piece : pieces) joined.append(piece);
  return vString(std::move(joined));
}

void framePageBody::append(std::string_view text) {
  if (text.empty()) return;
  // The text goes in only when it fits the spare capacity, so append never reallocates and views
  // handed out by AddTo stay valid. A chunk with room for 65536 bytes that holds 101 takes up to
  // 65435 more.
  if (used_ > 0 && chunks_[used_ - 1].capacity() - chunks_[used_ - 1].size() >= text.size()) {
    chunks_[used_ - 1].append(text);
    return;
  }
  // A text starts a chunk rather than being cut between two.
  if (used_ == chunks_.size() || chunks_[used_].capacity() < text.size()) {
    // Room doubles from chunk to chunk, 64 KiB, 128 KiB, 256 KiB, up to 4 MiB; a longer text gets
    // a chunk of its own size.
    std::size_t room =
        used_ == 0 ? kFirstChunk : std::min(2 * chunks_[used_ - 1].capacity(), kLargestChunk);
    std::string chunk;
    chunk.reserve(std::max(room, text.size()));
    // Kept chunks too small for this text move one place up and serve later texts. Moving the
    // strings leaves their heap buffers where they are.
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(used_), std::move(chunk));
  }
  chunks_[used_++].append(text);
}

void framePageBody::clear() {
  for (std::size_t i = 0; i < used_; ++i) chunks_[i].clear();
  used_ = 0;
}

void framePageBody::AddTo(framePageText& page) const {
  for (std::size_t i = 0; i < used_; ++i) page.Add(chunks_[i]);
}

vString framePageBody::str() const {
  framePageText page;
  AddTo(page);
  return page.str();
}

// framePageText: the texts a page keeps, and its pieces joined.
#include "passes/framePageText.h"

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

vString framePageText::str() const {
  std::string joined;
  joined.reserve(size());
  for (std::string_view piece : pieces_) joined.append(piece);
  return vString(std::move(joined));
}

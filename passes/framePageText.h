// framePageText: a page as the pieces it is written from, in order. The body is the bulk of a
// page and its macro puts it in whole: the page points to it rather than holding a copy, and the
// changes made to a finished page (links to itself left out, unfit characters replaced) leave
// out or replace pieces instead of copying the page again.
#ifndef DOCWEAVE_PASSES_FRAMEPAGETEXT_H_
#define DOCWEAVE_PASSES_FRAMEPAGETEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/vString.h"

class framePageText {
 public:
  // Appends `piece`, whose bytes must stay as they are until the page is written.
  void Add(std::string_view piece) {
    if (!piece.empty()) pieces_.push_back(piece);
  }
  // Keeps `text` with the page, so that pieces may point into it; returns its bytes.
  std::string_view Keep(vString text);

  std::vector<std::string_view>& pieces() { return pieces_; }
  const std::vector<std::string_view>& pieces() const { return pieces_; }
  std::size_t size() const;
  // The pieces joined.
  vString str() const { return Join(pieces_); }
  static vString Join(const std::vector<std::string_view>& pieces);

 private:
  std::vector<std::string_view> pieces_;
  // A vString's bytes stay where they are while any copy of it lives.
  std::vector<vString> kept_;
};

// The body of the page being made, appended to paragraph by paragraph. Its text lies in chunks
// that never move once written: a body growing to megabytes is never copied to make room, and
// each chunk is fresh memory touched once. The room stays from page to page.
class framePageBody {
 public:
  framePageBody() = default;
  framePageBody(const framePageBody&) = delete;
  framePageBody& operator=(const framePageBody&) = delete;

  void append(std::string_view text);
  framePageBody& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  // Empties the body, keeping its room for the next page.
  void clear();

  // Adds the body's chunks to `page`, as long as the body stays as it is.
  void AddTo(framePageText& page) const;
  // The body joined.
  vString str() const;

 private:
  static constexpr std::size_t kFirstChunk = 64 * 1024;
  static constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;

  // chunks_[0, used_) hold the text; the ones after them are room kept from earlier pages.
  std::vector<std::string> chunks_;
  std::size_t used_ = 0;
};

#endif  // DOCWEAVE_PASSES_FRAMEPAGETEXT_H_

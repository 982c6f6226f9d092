// Links of a page to itself, and navigation that leads nowhere.
#include "passes/frameWebPages.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "passes/framePageText.h"
#include "support/vSlist.h"
#include "template/kdtMacroFiles.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The pieces of a page read as one text: positions count from the start of the first piece.
class PieceText {
 public:
  explicit PieceText(const std::vector<std::string_view>& pieces) : pieces_(pieces) {
    starts_.reserve(pieces.size());
    for (std::string_view piece : pieces) {
      starts_.push_back(size_);
      size_ += piece.size();
    }
  }

  std::size_t size() const { return size_; }
  char at(std::size_t pos) const {
    const std::size_t p = PieceOf(pos);
    return pieces_[p][pos - starts_[p]];
  }

  // The first `c` at or after `from` and before `limit`.
  std::size_t Find(char c, std::size_t from, std::size_t limit) const {
    for (std::size_t p = from < limit ? PieceOf(from) : pieces_.size(); p < pieces_.size(); ++p) {
      if (starts_[p] >= limit) break;
      const std::size_t begin = from > starts_[p] ? from - starts_[p] : 0;
      const std::size_t found = pieces_[p].find(c, begin);
      if (found == npos) continue;
      return starts_[p] + found < limit ? starts_[p] + found : npos;
    }
    return npos;
  }

  // Whether the text from `at` starts with `what` (in lower case), ignoring the case of ASCII
  // letters, and ends before `limit`.
  bool StartsWithIgnoreCase(std::size_t at, std::string_view what, std::size_t limit) const {
    if (limit < at || limit - at < what.size()) return false;
    const std::size_t p = PieceOf(at);
    std::string_view piece = pieces_[p].substr(at - starts_[p]);
    if (piece.size() >= what.size()) return Matches(piece.substr(0, what.size()), what);
    for (std::size_t i = 0; i < what.size(); ++i)
      if (Lower(this->at(at + i)) != what[i]) return false;
    return true;
  }

  // The first `what` (in lower case) at or after `from` that ends before `limit`.
  std::size_t FindIgnoreCase(std::string_view what, std::size_t from, std::size_t limit) const {
    if (!what.empty() && !(what[0] >= 'a' && what[0] <= 'z')) {
      // A first character that is no letter matches only itself: only the places that hold it
      // are tried, piece by piece.
      for (std::size_t p = from < limit ? PieceOf(from) : pieces_.size();
           p < pieces_.size() && starts_[p] < limit; ++p) {
        const std::string_view piece = pieces_[p];
        const std::size_t start = starts_[p];
        for (std::size_t at = from > start ? from - start : 0;
             (at = piece.find(what[0], at)) != npos && start + at < limit; ++at) {
          const bool inside = at + what.size() <= piece.size() && start + at + what.size() <= limit;
          if (inside ? Matches(piece.substr(at, what.size()), what)
                     : StartsWithIgnoreCase(start + at, what, limit))
            return start + at;
        }
      }
      return npos;
    }
    for (std::size_t at = from; at < limit; ++at)
      if (StartsWithIgnoreCase(at, what, limit)) return at;
    return npos;
  }

  // Whether the text from `from` to `to` is `what`.
  bool Equals(std::size_t from, std::size_t to, std::string_view what) const {
    if (to - from != what.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
      if (at(from + i) != what[i]) return false;
    return true;
  }

  // Appends to `into` the pieces of the text from `from` to `to`.
  void Copy(std::size_t from, std::size_t to, std::vector<std::string_view>& into) const {
    for (std::size_t p = from < to ? PieceOf(from) : pieces_.size(); p < pieces_.size(); ++p) {
      if (starts_[p] >= to) break;
      const std::size_t begin = from > starts_[p] ? from - starts_[p] : 0;
      const std::size_t end = std::min(pieces_[p].size(), to - starts_[p]);
      if (begin < end) into.push_back(pieces_[p].substr(begin, end - begin));
    }
  }

 private:
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
  static bool Matches(std::string_view text, std::string_view what) {
    for (std::size_t i = 0; i < what.size(); ++i)
      if (Lower(text[i]) != what[i]) return false;
    return true;
  }

  // The piece that holds `pos` (< size()). Reads mostly go forward through one piece: the last
  // one found is tried first.
  std::size_t PieceOf(std::size_t pos) const {
    if (pos - starts_[last_] < pieces_[last_].size() && pos >= starts_[last_]) return last_;
    last_ = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) -
                                     starts_.begin()) -
            1;
    return last_;
  }

  const std::vector<std::string_view>& pieces_;
  std::vector<std::size_t> starts_;
  std::size_t size_ = 0;
  mutable std::size_t last_ = 0;
};

// The href value of the start tag from `at` to `tagEnd`, as the positions of its first byte
// and of the quote after it; false when it has none.
bool HrefOf(const PieceText& text, std::size_t at, std::size_t tagEnd, std::size_t* start,
            std::size_t* end) {
  std::size_t attr = text.FindIgnoreCase(" href=\"", at, tagEnd);
  if (attr == npos) return false;
  *start = attr + 7;
  *end = text.Find('"', *start, text.size());
  return *end != npos && *end <= tagEnd;
}

// Leaves out of `pieces` the parts of the text between the positions that `drops` gives, in
// order, without copying a byte: what stays is pieces of the pieces.
class Dropper {
 public:
  explicit Dropper(std::vector<std::string_view>& pieces) : pieces_(pieces), text_(pieces) {}
  const PieceText& text() const { return text_; }
  void Drop(std::size_t from, std::size_t to) {
    text_.Copy(copied_, from, kept_);
    copied_ = to;
    dropped_ = true;
  }
  // Puts what stays in place of the pieces, when anything went.
  bool Finish() {
    if (!dropped_) return false;
    text_.Copy(copied_, text_.size(), kept_);
    pieces_.swap(kept_);
    return true;
  }

 private:
  std::vector<std::string_view>& pieces_;
  PieceText text_;
  std::vector<std::string_view> kept_;
  std::size_t copied_ = 0;
  bool dropped_ = false;
};

}  // namespace

int frameDropSelfLinks(std::vector<std::string_view>& pieces,
                       const std::vector<std::string>& selfNames) {
  // A search goes on after a dropped piece as if it had never been there.
  int dropped = 0;
  {
    Dropper links(pieces);
    const PieceText& text = links.text();
    for (std::size_t at = 0; (at = text.FindIgnoreCase("<a ", at, text.size())) != npos;) {
      std::size_t tagEnd = text.Find('>', at, text.size());
      std::size_t close =
          tagEnd == npos ? tagEnd : text.FindIgnoreCase("</a>", tagEnd, text.size());
      std::size_t start = 0, end = 0;
      if (close == npos || !HrefOf(text, at, tagEnd, &start, &end) ||
          std::none_of(selfNames.begin(), selfNames.end(),
                       [&](const std::string& name) { return text.Equals(start, end, name); })) {
        ++at;
        continue;
      }
      end = close + 4;
      if (end < text.size() && text.at(end) == ' ') ++end;
      links.Drop(at, end);
      at = end;
      ++dropped;
    }
    if (!links.Finish()) return 0;
  }
  // Navigation left without any link goes too.
  Dropper navs(pieces);
  const PieceText& text = navs.text();
  for (std::size_t at = 0; (at = text.FindIgnoreCase("<nav", at, text.size())) != npos;) {
    std::size_t close = text.FindIgnoreCase("</nav>", at, text.size());
    if (close == npos) break;
    std::size_t end = close + 6;
    if (text.FindIgnoreCase("<a ", at, close) != npos) {
      at = end;
      continue;
    }
    if (end < text.size() && text.at(end) == '\r') ++end;
    if (end < text.size() && text.at(end) == '\n') ++end;
    navs.Drop(at, end);
    at = end;
  }
  navs.Finish();
  return dropped;
}

int frameDropSelfLinks(vString& page, const std::vector<std::string>& selfNames) {
  std::vector<std::string_view> pieces{page.view()};
  const int dropped = frameDropSelfLinks(pieces, selfNames);
  if (dropped == 0) return 0;
  page = framePageText::Join(pieces);
  return dropped;
}

std::vector<std::string> frameSelfNames(const vFile& file, const vFile& from) {
  std::vector<std::string> names;
  for (const char* part : {"basename", "name", "relative"}) {
    vSlist arguments;
    arguments.append(std::make_shared<vString>("html"));
    arguments.append(std::make_shared<vString>(part));
    names.push_back(kdtMacroFormatFile(file, from, arguments).str());
  }
  return names;
}

int frameDropLinksToPage(vString& page, const vFile& file, const vFile& from) {
  return frameDropSelfLinks(page, frameSelfNames(file, from));
}

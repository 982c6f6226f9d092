// vTokenizer (class 772): walks a text returning successive matches of a vPattern, as the
// command handler does to split a command message into lines. It shares the caller's text
// rather than copying it, and saves nothing when stored.
#ifndef DOCWEAVE_SUPPORT_VTOKENIZER_H_
#define DOCWEAVE_SUPPORT_VTOKENIZER_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "support/vCollectable.h"
#include "support/vPattern.h"
#include "support/vString.h"

// A part of a text given by start and length, or the empty, invalid substring (start -1).
// It views the text of the object that returned it and is valid as long as that object lives.
class vSubString {
 public:
  vSubString() = default;
  vSubString(std::string_view whole, std::size_t start, std::size_t length)
      : view_(whole.substr(start, length)), start_(static_cast<std::ptrdiff_t>(start)) {}

  bool isValid() const { return start_ >= 0; }
  bool isNull() const { return !isValid(); }
  std::ptrdiff_t start() const { return start_; }
  std::size_t length() const { return view_.size(); }
  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }  // NOLINT: a substring is its text
  vString str() const { return vString(view_); }

 private:
  std::string_view view_;
  std::ptrdiff_t start_ = -1;
};

class vTokenizer : public vCollectable {
 public:
  // Runs of characters other than newline, tab and space.
  static constexpr std::string_view kDefaultPattern = "[^\n\t ]+";

  // An empty text (what the creator registry makes).
  vTokenizer();
  explicit vTokenizer(const vString& text);
  vTokenizer(const vString& text, const vPattern& pattern);
  vTokenizer(const vString& text, std::string_view pattern);
  vTokenizer(const vTokenizer& other);
  vTokenizer& operator=(const vTokenizer& other);
  ~vTokenizer() override;

  // The next match at or after the position, which then moves to the match's end; once
  // nothing more matches, the empty, invalid substring on this and every later call.
  vSubString next();

  const vString& text() const { return text_; }
  const vPattern& pattern() const { return pattern_; }
  // The current position; -1 once the text is exhausted.
  std::ptrdiff_t position() const { return position_; }

  vClassID classID() const override { return vTokenizerID; }
  std::unique_ptr<vCollectable> copy() const override;

 private:
  vString text_;
  vPattern pattern_;
  std::ptrdiff_t position_ = 0;
  // Remembers candidates across calls; made on first use over text_ and pattern_.
  std::optional<vPatternScan> scan_;
};

#endif  // DOCWEAVE_SUPPORT_VTOKENIZER_H_

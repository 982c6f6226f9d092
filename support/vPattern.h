// Patterns with "|" alternatives over single regular expressions of the converter's own small
// dialect (literals, ".", bracket expressions, "*" "+" "?", "^" and "$" anchors, backslash
// escapes; no grouping). The path library, the trace-log filter and the command splitter are
// built on them. Each alternative is compiled once, with RE2 as the engine.
#ifndef DOCWEAVE_SUPPORT_VPATTERN_H_
#define DOCWEAVE_SUPPORT_VPATTERN_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

// The chosen match of a search: its start and length, or start -1 when there is none.
struct vMatch {
  std::ptrdiff_t start = -1;
  std::ptrdiff_t length = 0;

  bool found() const { return start >= 0; }
  std::ptrdiff_t end() const { return start + length; }
  friend bool operator==(const vMatch&, const vMatch&) = default;
};

class vPattern {
 public:
  // Compiled alternatives at most; any further ones match nothing.
  static constexpr std::size_t kMaxAlternatives = 1024;

  // Splits `text` into alternatives at unescaped "|" ("\|" is a literal bar, "\\" stays an
  // escaped backslash, empty alternatives are dropped) and compiles each one. An alternative
  // that is not a valid expression is kept and matches nothing; the others still work.
  explicit vPattern(std::string_view text);
  ~vPattern();
  vPattern(vPattern&&) noexcept;
  vPattern& operator=(vPattern&&) noexcept;
  vPattern(const vPattern& other);
  vPattern& operator=(const vPattern& other);

  // The pattern text as given.
  const std::string& text() const { return text_; }
  // The alternatives' texts, in order, after splitting.
  const std::vector<std::string>& alternatives() const { return sources_; }
  // Whether alternative `i` compiled.
  bool isValid(std::size_t i) const;

  // The chosen match at or after `start`: for each alternative its first non-empty match (an
  // empty match is skipped by moving on one character); among those the earliest start wins,
  // then the longer, then the earlier alternative. Not found when `start` is negative or past
  // the end of `text`. "^" and "$" anchor at the ends of the whole text, not at `start`.
  vMatch search(std::string_view text, std::ptrdiff_t start) const;

  // The first non-empty match of alternative `i` at or after `start`, or not found.
  vMatch searchAlternative(std::size_t i, std::string_view text, std::ptrdiff_t start) const;

 private:
  void compile();

  std::string text_;
  std::vector<std::string> sources_;
  std::vector<std::unique_ptr<re2::RE2>> compiled_;  // null: invalid, matches nothing
};

// Successive searches over one text with non-decreasing starts, as a tokenizer or a
// replacement loop makes them. Gives the same matches as vPattern::search but remembers each
// alternative's next candidate, so a long text is scanned about once per alternative rather
// than once per match. The pattern and the text must outlive the scan.
class vPatternScan {
 public:
  vPatternScan(const vPattern& pattern, std::string_view text);

  // As pattern.search(text, start); `start` must not be smaller than in the previous call.
  vMatch search(std::ptrdiff_t start);

 private:
  const vPattern& pattern_;
  std::string_view text_;
  // Per alternative: its first candidate at or after the previous start (start -1: none), valid
  // while that candidate does not start before the current start.
  std::vector<vMatch> candidates_;
  std::vector<bool> known_;
};

// Translates one alternative of the dialect into RE2 syntax. Returns false when the
// alternative is not a valid expression of the dialect. Exposed for tests.
bool vPatternTranslate(std::string_view alternative, std::string* re2Syntax);

#endif  // DOCWEAVE_SUPPORT_VPATTERN_H_

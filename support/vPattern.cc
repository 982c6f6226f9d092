// Splitting patterns into alternatives, translating each alternative of the dialect into RE2
// syntax, and the search rules that choose among the alternatives' matches.
#include "support/vPattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Every byte that is not an ASCII letter or digit is written as a hexadecimal escape, so no
// character of the dialect can take on an RE2 meaning it does not have in the dialect.
void appendLiteral(std::string* out, unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    out->push_back(static_cast<char>(c));
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  out->append("\\x{");
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
  out->push_back('}');
}

// Reads one member character of a bracket expression at `*j`; a backslash makes the next
// character literal.
unsigned char bracketChar(std::string_view a, std::size_t* j) {
  if (a[*j] == '\\' && *j + 1 < a.size()) {
    *j += 2;
    return static_cast<unsigned char>(a[*j - 1]);
  }
  return static_cast<unsigned char>(a[(*j)++]);
}

// Translates the bracket expression starting at a[*i] == '['; leaves *i on its closing ']'.
// A "]" right after "[" or "[^" is a member, as is a "-" that cannot form a range.
bool translateBracket(std::string_view a, std::size_t* i, std::string* out) {
  std::size_t j = *i + 1;
  bool negated = j < a.size() && a[j] == '^';
  if (negated) ++j;
  std::string members;
  bool first = true;
  for (;;) {
    if (j >= a.size()) return false;  // unterminated
    if (a[j] == ']' && !first) break;
    first = false;
    unsigned char lo = bracketChar(a, &j);
    unsigned char hi = lo;
    if (j + 1 < a.size() && a[j] == '-' && a[j + 1] != ']') {
      ++j;
      hi = bracketChar(a, &j);
      if (hi < lo) return false;
    }
    appendLiteral(&members, lo);
    if (hi != lo) {
      members.push_back('-');
      appendLiteral(&members, hi);
    }
  }
  out->push_back('[');
  if (negated) out->push_back('^');
  out->append(members);
  out->push_back(']');
  *i = j;
  return true;
}

constexpr std::int64_t kMemoryBudget = std::int64_t{256} << 20;
constexpr std::int64_t kMinMemory = std::int64_t{256} << 10;
constexpr std::int64_t kMaxMemory = std::int64_t{8} << 20;  // the engine's own default

re2::RE2::Options engineOptions() {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingLatin1);  // one byte, one character
  options.set_dot_nl(true);
  options.set_log_errors(false);
  options.set_never_capture(true);
  return options;
}

}  // namespace

bool vPatternTranslate(std::string_view a, std::string* out) {
  out->clear();
  std::size_t i = 0;
  if (!a.empty() && a[0] == '^') {
    out->push_back('^');
    i = 1;
  }
  // Where the last element begins in `out` (-1: none, so a quantifier there is literal), and
  // whether it already carries a quantifier: a second one applies to the quantified element,
  // which RE2 would read as a lazy or invalid repetition unless it is grouped.
  std::ptrdiff_t element = -1;
  bool quantified = false;
  for (; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    std::ptrdiff_t here = static_cast<std::ptrdiff_t>(out->size());
    switch (c) {
      case '\\':
        if (i + 1 < a.size()) ++i;
        appendLiteral(out, static_cast<unsigned char>(a[i]));
        break;
      case '.':
        out->push_back('.');
        break;
      case '[':
        if (!translateBracket(a, &i, out)) return false;
        break;
      case '*':
      case '+':
      case '?':
        if (element < 0) {
          appendLiteral(out, c);
          break;
        }
        if (quantified) {
          out->insert(static_cast<std::size_t>(element), "(?:");
          out->push_back(')');
        }
        out->push_back(static_cast<char>(c));
        quantified = true;
        continue;
      case '$':
        if (i + 1 == a.size()) {
          out->push_back('$');
          element = -1;
          quantified = false;
          continue;
        }
        appendLiteral(out, c);
        break;
      default:
        appendLiteral(out, c);
        break;
    }
    element = here;
    quantified = false;
  }
  return true;
}

vPattern::vPattern(std::string_view text) : text_(text) {
  std::string current;
  auto finish = [&] {
    if (!current.empty()) sources_.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      current.append("\\\\");
      ++i;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '|') {
      current.push_back('|');
      ++i;
    } else if (c == '|') {
      finish();
    } else {
      current.push_back(c);
    }
  }
  finish();
  compile();
}

void vPattern::compile() {
  compiled_.clear();
  // The engine's memory is bounded per expression; a pattern of very many alternatives shares
  // one budget among them and compiles no more than a fixed number, so the memory a pattern
  // text can claim stays bounded. Alternatives beyond that are invalid, as is one too large for
  // its share.
  re2::RE2::Options options = engineOptions();
  const std::int64_t share =
      kMemoryBudget / static_cast<std::int64_t>(std::max<std::size_t>(sources_.size(), 1));
  options.set_max_mem(std::clamp<std::int64_t>(share, kMinMemory, kMaxMemory));
  std::string syntax;
  for (const std::string& source : sources_) {
    std::unique_ptr<re2::RE2> re;
    if (compiled_.size() < kMaxAlternatives && vPatternTranslate(source, &syntax)) {
      re = std::make_unique<re2::RE2>(syntax, options);
      if (!re->ok()) re.reset();
    }
    compiled_.push_back(std::move(re));
  }
}

vPattern::~vPattern() = default;
vPattern::vPattern(vPattern&&) noexcept = default;
vPattern& vPattern::operator=(vPattern&&) noexcept = default;

vPattern::vPattern(const vPattern& other) : text_(other.text_), sources_(other.sources_) {
  compile();
}

vPattern& vPattern::operator=(const vPattern& other) {
  if (this != &other) {
    text_ = other.text_;
    sources_ = other.sources_;
    compile();
  }
  return *this;
}

bool vPattern::isValid(std::size_t i) const {
  return i < compiled_.size() && compiled_[i];
}

vMatch vPattern::searchAlternative(std::size_t i, std::string_view text,
                                   std::ptrdiff_t start) const {
  if (!isValid(i) || start < 0) return {};
  const re2::RE2& re = *compiled_[i];
  const std::size_t size = text.size();
  // A non-empty match must begin before the end, so the scan stops there.
  for (std::size_t pos = static_cast<std::size_t>(start); pos < size;) {
    re2::StringPiece m;
    if (!re.Match(re2::StringPiece(text.data(), size), pos, size, re2::RE2::UNANCHORED, &m, 1))
      return {};
    std::size_t at = static_cast<std::size_t>(m.data() - text.data());
    if (!m.empty()) return {static_cast<std::ptrdiff_t>(at), static_cast<std::ptrdiff_t>(m.size())};
    pos = at + 1;
  }
  return {};
}

namespace {

// The better of two candidates: the earlier start, then the longer; `best` (from an earlier
// alternative) wins a tie.
bool better(const vMatch& candidate, const vMatch& best) {
  if (!candidate.found()) return false;
  if (!best.found()) return true;
  if (candidate.start != best.start) return candidate.start < best.start;
  return candidate.length > best.length;
}

}  // namespace

vMatch vPattern::search(std::string_view text, std::ptrdiff_t start) const {
  vMatch best;
  for (std::size_t i = 0; i < compiled_.size(); ++i) {
    vMatch m = searchAlternative(i, text, start);
    if (better(m, best)) best = m;
  }
  return best;
}

vPatternScan::vPatternScan(const vPattern& pattern, std::string_view text)
    : pattern_(pattern),
      text_(text),
      candidates_(pattern.alternatives().size()),
      known_(pattern.alternatives().size(), false) {}

vMatch vPatternScan::search(std::ptrdiff_t start) {
  vMatch best;
  if (start < 0) return best;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    // The match an alternative yields at a given position does not depend on where the scan
    // began, so a candidate at or after `start` is still the first one from `start`, and an
    // alternative that had none has none now.
    vMatch& c = candidates_[i];
    if (!known_[i] || (c.found() && c.start < start)) {
      c = pattern_.searchAlternative(i, text_, start);
      known_[i] = true;
    }
    if (better(c, best)) best = c;
  }
  return best;
}

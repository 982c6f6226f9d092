// Cross-reference texts without print pages.
#include "passes/frameWebXRef.h"

#include <map>
#include <vector>

namespace {

struct Part {
  bool block = false;
  std::string text;     // a literal text, or a building block's name in lower case
  std::string spelled;  // a literal as it is written: its special spaces kept (see Spelled)
};

bool IsPageBlock(const Part& part) {
  return part.block &&
         (part.text == "pagenum" || part.text == "chapnum" || part.text == "volnum");
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A special space of a MIF string at `text[i]`: its FrameRoman code (0x10-0x14: numeric, hard,
// thin, en and em space) and its length as written, as an escape (\x11 ), its character, or
// U+00A0 in UTF-8; 0 for any other character.
char SpecialSpace(std::string_view text, std::size_t i, std::size_t* length) {
  char c = text[i];
  *length = 1;
  if (c >= '\x10' && c <= '\x14') return c;
  if (c == '\xc2' && i + 1 < text.size() && text[i + 1] == '\xa0') {
    *length = 2;
    return '\x11';
  }
  if (c == '\\' && text.substr(i).starts_with("\\x1") && i + 4 < text.size() &&
      text[i + 3] >= '0' && text[i + 3] <= '4' && text[i + 4] == ' ') {
    *length = 5;
    return static_cast<char>(0x10 + (text[i + 3] - '0'));
  }
  return 0;
}

// Blanks of every kind as one blank. With `spellings`, a run of blanks that holds a special
// space becomes that space's code (a format's non-breaking space stays one) and its spelling
// goes into `spellings`; without, every run is one ordinary blank, for matching: a format
// writes a non-breaking space where the printed text may hold another.
std::string Normalised(std::string_view text, std::map<char, std::string>* spellings = nullptr) {
  std::string out;
  bool blankRun = false;  // the text read last was a blank, written as out's last character
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::size_t length = 1;
    const char special = SpecialSpace(text, i, &length);
    const bool tab = !special && c == '\\' && text.substr(i).starts_with("\\t");
    if (!special && !tab && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
      blankRun = false;
      continue;
    }
    char written = ' ';
    if (special && spellings) {
      // The character itself is written as its escape, which the character maps know.
      (*spellings)[special] = length == 1
                                  ? std::string("\\x1") + char('0' + (special - '\x10')) + ' '
                                  : std::string(text.substr(i, length));
      written = special;
    }
    i += (tab ? 2 : length) - 1;
    if (!blankRun)
      out += written;
    else if (written != ' ')
      out.back() = written;
    blankRun = true;
  }
  return out;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The format's literal texts and $-building blocks; other building blocks (character formats)
// write no text.
std::vector<Part> Parse(std::string_view definition, std::map<char, std::string>& spellings) {
  std::vector<Part> parts;
  auto literal = [&](std::string_view text) {
    if (text.empty()) return;
    if (parts.empty() || parts.back().block) parts.push_back({});
    parts.back().text += text;
  };
  std::size_t at = 0;
  while (at < definition.size()) {
    std::size_t open = definition.find('<', at);
    std::size_t close = open == std::string_view::npos ? open : definition.find('>', open);
    if (close == std::string_view::npos) {
      literal(definition.substr(at));
      break;
    }
    literal(definition.substr(at, open - at));
    std::string_view inside = definition.substr(open + 1, close - open - 1);
    if (inside.ends_with('\\')) inside.remove_suffix(1);  // <$pagenum\> as MIF writes it
    if (!inside.empty() && inside[0] == '$') {
      Part block{true, {}, {}};
      for (char c : inside.substr(1)) block.text += Lower(c);
      parts.push_back(block);
    }
    at = close + 1;
  }
  for (Part& part : parts)
    if (!part.block) {
      part.spelled = Normalised(part.text, &spellings);
      part.text = Normalised(part.text);
    }
  return parts;
}

// Matches the parts from `index` against `text` from `at`, a building block taking as little
// text as it can; the blocks' texts go into `values`.
bool Match(const std::vector<Part>& parts, std::size_t index, std::string_view text, std::size_t at,
           std::map<std::string, std::string>& values) {
  if (index == parts.size()) return at == text.size();
  const Part& part = parts[index];
  if (!part.block) {
    std::string_view literal = part.text;
    // A blank at the very end of the text or before a blank of the text is not printed twice.
    if (text.substr(at).starts_with(literal))
      return Match(parts, index + 1, text, at + literal.size(), values);
    if (literal.ends_with(' ') &&
        text.substr(at).starts_with(literal.substr(0, literal.size() - 1)))
      return Match(parts, index + 1, text, at + literal.size() - 1, values);
    return false;
  }
  for (std::size_t end = at; end <= text.size(); ++end) {
    if (Match(parts, index + 1, text, end, values)) {
      values[part.text] = std::string(text.substr(at, end - at));
      return true;
    }
  }
  return false;
}

// An ordinary blank, or a special space of a format's literal text (see Normalised).
bool IsBlank(char c) {
  return c == ' ' || (c >= '\x10' && c <= '\x14');
}

void TrimEnd(std::string& text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
}

// Takes `word` (ignoring case) off the end of `text` when it is a whole word there.
bool TakeWord(std::string& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  std::size_t start = text.size() - word.size();
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(text[start + i]) != word[i]) return false;
  if (start > 0) {
    char before = text[start - 1];
    if ((before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z')) return false;
  }
  text.erase(start);
  return true;
}

bool IsSeparator(const Part& part) {
  if (part.block) return false;
  for (char c : part.text)
    if (!(IsBlank(c) || c == '-' || c == '.' || c == '/' || c == ':')) return false;
  return true;
}

}  // namespace

std::optional<frameWebXRef> frameWebXRefText(std::string_view definition, std::string_view printed,
                                             std::string_view source) {
  std::map<char, std::string> spellings;  // special space -> as the format writes it
  std::vector<Part> parts = Parse(definition, spellings);
  // A format that writes no building block but the page gets the target's text in its place.
  bool hasPage = false, hasText = false;
  for (const Part& part : parts) {
    hasPage = hasPage || IsPageBlock(part);
    hasText = hasText || (part.block && !IsPageBlock(part));
  }
  if (!hasPage) return std::nullopt;

  // The target's text: "UNIQUE: TAG: TEXT".
  std::map<std::string, std::string> fromSource;
  std::size_t colon = source.find(": ");
  std::size_t second = colon == std::string_view::npos ? colon : source.find(": ", colon + 2);
  if (second != std::string_view::npos) {
    fromSource["paratag"] = std::string(source.substr(colon + 2, second - colon - 2));
    fromSource["paratext"] = Trimmed(Normalised(source.substr(second + 2)));
  }
  std::map<std::string, std::string> values;
  if (!Match(parts, 0, Trimmed(Normalised(printed)), 0, values)) values = fromSource;
  if (values["paratext"].empty()) values["paratext"] = fromSource["paratext"];

  frameWebXRef out;
  std::string* text = &out.before;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (IsPageBlock(parts[i])) {
      // The phrase: the page blocks and what joins them, and the words that lead up to them.
      std::size_t end = i;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        if (IsPageBlock(parts[j])) end = j;
        else if (!IsSeparator(parts[j])) break;
      }
      i = end;
      bool blank = !text->empty() && IsBlank(text->back());
      TrimEnd(*text);
      for (std::string_view word : {"pages", "page", "pp.", "p.", "pg."}) {
        if (TakeWord(*text, word)) {
          blank = !text->empty() && IsBlank(text->back());
          TrimEnd(*text);
          break;
        }
      }
      for (std::string_view word : {"on", "at"}) {
        if (TakeWord(*text, word)) {
          blank = !text->empty() && IsBlank(text->back());
          TrimEnd(*text);
          break;
        }
      }
      bool parenthesis = !text->empty() && text->back() == '(' && i + 1 < parts.size() &&
                         !parts[i + 1].block && parts[i + 1].text.starts_with(")");
      if (parenthesis) {
        text->pop_back();
        blank = !text->empty() && IsBlank(text->back());
        TrimEnd(*text);
        parts[i + 1].text.erase(0, 1);
        parts[i + 1].spelled.erase(0, 1);
      }
      if (!hasText && text == &out.before && !values["paratext"].empty()) {
        if (blank) *text += ' ';
        out.quoted = values["paratext"];
        text = &out.after;
      }
      continue;
    }
    if (!parts[i].block) {
      *text += parts[i].spelled;
      continue;
    }
    auto value = values.find(parts[i].text);
    if (value == values.end()) return std::nullopt;  // a building block whose text is unknown
    *text += value->second;
  }
  TrimEnd(out.after);
  if (out.quoted.empty()) TrimEnd(out.before);
  while (!out.before.empty() && IsBlank(out.before.front())) out.before.erase(0, 1);
  if (out.before.empty() && out.quoted.empty() && out.after.empty()) return std::nullopt;
  for (std::string* written : {&out.before, &out.after}) {
    std::string spelled;
    for (char c : *written) {
      auto spelling = spellings.find(c);
      spelled += spelling == spellings.end() ? std::string(1, c) : spelling->second;
    }
    *written = spelled;
  }
  return out;
}

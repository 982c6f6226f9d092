// Styles from the names and the catalog properties of paragraph and character formats.
#include "passes/frameInferStyles.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>

namespace {

// Lower case, without the marks that templates put before and after a name ("_Clause.sch").
std::string Key(std::string_view tag) {
  while (!tag.empty() && (tag.front() == '_' || tag.front() == '.')) tag.remove_prefix(1);
  if (std::size_t dot = tag.find('.'); dot != std::string_view::npos) tag = tag.substr(0, dot);
  std::string key;
  for (char c : tag) {
    if (c == ' ' || c == '_' || c == '-') continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

bool Has(const std::string& key, std::string_view word) {
  return key.find(word) != std::string::npos;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool HasAny(const std::string& text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return Has(text, w); });
}

}  // namespace

std::string_view frameInferParagraphStyle(std::string_view tag) {
  const std::string key = Key(tag);
  if (key.empty()) return {};
  if (Has(key, "warning")) return "Warning";
  if (Has(key, "caution")) return "Caution";
  if ((key.starts_with("note") || key.ends_with("note")) && !Has(key, "footnote")) return "Note";
  if (Has(key, "code") || Has(key, "listing")) return "Code";
  if (Has(key, "bullet")) return "Bulleted";
  if (Has(key, "numbered") || key.starts_with("step")) return "Numbered";
  // Running headers and footers are page furniture, not headings.
  if (Has(key, "header") || Has(key, "footer") || Has(key, "running")) return {};
  bool title = key.ends_with("title") || key.ends_with("heading") || key.ends_with("head") ||
               key.starts_with("heading") || key.starts_with("head");
  if (!title) return {};
  if (Has(key, "table") || Has(key, "figure")) return "Caption";
  if (key == "title" || key == "longtitle" || key == "doctitle" || key == "documenttitle" ||
      key == "booktitle" || key == "covertitle")
    return "Title";
  // A level written as a digit: Head2, Heading3 (the top level stays the page's own).
  char last = key.back();
  std::size_t letters = key.find_first_of("0123456789");
  if (last >= '1' && last <= '9' && (key.starts_with("head") || key.starts_with("heading")) &&
      letters != std::string::npos && key.find_first_not_of("0123456789", letters) == std::string::npos) {
    static constexpr std::string_view kLevels[] = {"Heading2", "Heading2", "Heading3", "Heading4"};
    int level = last - '1';
    return kLevels[level > 3 ? 3 : level];
  }
  if (Has(key, "sub")) return "Heading4";
  if (Has(key, "chapter") || Has(key, "part")) return "Heading2";
  return "Heading3";
}

namespace {

bool IsBold(const std::string& weight) {
  return HasAny(Lower(weight), {"bold", "black", "heavy", "demi"});
}

bool IsItalic(const std::string& angle) {
  return HasAny(Lower(angle), {"italic", "oblique", "slant"});
}

// Families whose letters all have one width.
bool IsMonospaced(const std::string& family) {
  return HasAny(Lower(family), {"courier", "mono", "consol", "menlo", "typewriter", "source code",
                                "lucida console", "letter gothic", "fixedsys"});
}

// Page furniture: running headers and footers, page numbers.
bool IsFurniture(std::string_view tag) {
  return HasAny(Key(tag), {"header", "footer", "running", "pagenum", "folio"});
}

// What a PgfNumFormat shows: its visible counter, a bullet, and words that name a division.
struct Numbering {
  bool bullet = false;
  bool counter = false;   // a visible <n+>, <a+>, <r+>, ... building block
  bool decimal = false;   // the counter is arabic
  bool division = false;  // "Chapter", "Section", "Part", ... or a chapter/section number block
  std::string shown;      // the visible text, the counter as '#', without tabs and spaces
};

Numbering ReadNumbering(const frameMifFormat& f) {
  Numbering n;
  if (!f.autoNumber || f.numFormat.empty()) return n;
  std::string text = f.numFormat;
  // The series letter in front: "A:".
  if (std::size_t colon = text.find(':');
      colon != std::string::npos && colon <= 2 && text.find('<') > colon)
    text = text.substr(colon + 1);
  // MIF escapes: "\>" is '>', "\\" a backslash; "\t" and "\b" are building blocks (tab, bullet).
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    char next = text[i + 1];
    if (next == '\\' && i + 2 < text.size() && (text[i + 2] == 't' || text[i + 2] == 'b')) {
      plain += text[i + 2] == 't' ? '\t' : '\x01';
      i += 2;
    } else if (next == 't' || next == 'b') {
      plain += next == 't' ? '\t' : '\x01';
      ++i;
    } else if (next == 'x' && text.compare(i, 4, "\\xa5") == 0) {
      plain += '\x01';
      i += 3;
    } else {
      plain += next;
      ++i;
    }
  }
  if (plain.find('\x01') != std::string::npos || Has(plain, "\xe2\x80\xa2")) n.bullet = true;
  std::string words;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    char c = plain[i];
    if (c == '<') {
      std::size_t end = plain.find('>', i);
      if (end == std::string::npos) break;
      std::string block = Lower(plain.substr(i + 1, end - i - 1));
      i = end;
      if (HasAny(block, {"$chapnum", "$sectionnum", "$volnum", "$subsectionnum"})) {
        n.division = true;
        n.shown += '#';
      } else if (!block.empty() && std::string_view("nar").find(block[0]) != std::string::npos &&
                 (block.size() == 1 || block[1] == '+' || block[1] == '=')) {
        if (!n.counter) n.decimal = block[0] == 'n';
        n.counter = true;
        n.shown += '#';
      }
      continue;
    }
    if (c == '\t' || c == ' ' || c == '\x01') continue;
    n.shown += c;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) words += c;
  }
  const std::string lower = Lower(words);
  if (HasAny(lower, {"chapter", "section", "part", "schedule", "article", "appendix", "annex",
                     "clause", "lesson", "unit", "module"}))
    n.division = true;
  return n;
}

// A heading candidate: its format, the level its name gives (0: none) and its reasons.
struct Candidate {
  const frameMifFormat* format;
  int nameLevel;
  bool used;
  std::string reason;
};

void Add(std::string& reason, std::string_view what) {
  if (!reason.empty()) reason += ", ";
  reason += what;
}

std::string Points(double size) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", size);
  return text;
}

}  // namespace

frameInferences frameInferParagraphStyles(
    const std::vector<frameMifFormat>& catalog,
    const std::map<std::string, int, std::less<>>& counts,
    const std::function<std::string(std::string_view)>& mapped,
    const std::map<std::string, int, std::less<>>* words) {
  // Every format the text uses is judged, with its catalog entry where it has one.
  std::vector<frameMifFormat> formats;
  std::set<std::string, std::less<>> seen;
  for (const frameMifFormat& f : catalog)
    if (!f.tag.empty() && seen.insert(f.tag).second) formats.push_back(f);
  for (const auto& [tag, count] : counts)
    if (!tag.empty() && seen.insert(tag).second) {
      frameMifFormat named;
      named.tag = tag;
      formats.push_back(named);
    }
  auto countOf = [&](const std::string& tag) {
    if (counts.empty()) return 1;
    auto it = counts.find(tag);
    return it == counts.end() ? 0 : it->second;
  };

  // The body text: the size most paragraphs use, and the most used format of that size.
  std::map<double, int> bySize;
  for (const frameMifFormat& f : formats)
    if (f.size > 0) bySize[f.size] += countOf(f.tag);
  double bodySize = 0;
  int most = 0;
  for (const auto& [size, count] : bySize)
    if (count > most) {
      most = count;
      bodySize = size;
    }
  const frameMifFormat* body = nullptr;
  for (const frameMifFormat& f : formats)
    if (f.size == bodySize && (!body || countOf(f.tag) > countOf(body->tag))) body = &f;
  const bool bodyBold = body && IsBold(body->weight);
  const double bodySpace = body ? body->spaceBefore : 0;
  const double bodyIndent = body ? body->leftIndent : 0;

  frameInferences out;
  std::vector<Candidate> candidates;
  std::set<int> mappedLevels;  // below Heading1, of the mapped formats the body uses
  for (const frameMifFormat& f : formats) {
    if (const std::string style = mapped(f.tag); !style.empty()) {
      if (int level = frameHeadingLevel(style); level > 1 && countOf(f.tag) > 0)
        mappedLevels.insert(level);
      continue;
    }
    const std::string_view named = frameInferParagraphStyle(f.tag);
    const int nameLevel = frameHeadingLevel(named);
    if (!named.empty() && nameLevel == 0) {
      out[f.tag] = {std::string(named), "its name"};
      continue;
    }
    if (nameLevel == 1) {
      out[f.tag] = {"Title", "its name"};
      continue;
    }
    const Numbering numbering = ReadNumbering(f);
    const bool bold = IsBold(f.weight) && !bodyBold;
    const bool larger = bodySize > 0 && f.size > bodySize + 0.25;
    const bool smaller = bodySize > 0 && f.size > 0 && f.size < bodySize - 0.25;
    const bool spaced = f.spaceBefore > bodySpace + 0.5;
    const bool centred = f.alignment == frameMifFormat::kCenter;
    std::string reason;
    if (nameLevel > 0) Add(reason, "its name");
    if (bold) Add(reason, "bold");
    if (larger)
      Add(reason, "larger than the body text (" + Points(f.size) + " > " + Points(bodySize) + ")");
    if (spaced) Add(reason, "space above");
    if (centred) Add(reason, "centred");
    if (numbering.division) Add(reason, "numbered like a chapter or section");
    // Running text, however it is set, is no heading.
    bool running = false;
    if (words && countOf(f.tag) > 0)
      if (auto it = words->find(f.tag); it != words->end())
        running = it->second > frameHeadingWords * countOf(f.tag);
    const bool byFormat =
        !running && !IsFurniture(f.tag) && !smaller && !IsMonospaced(f.family) &&
        !numbering.bullet &&
        (((bold || larger) && (spaced || centred || numbering.division || larger)) ||
         (numbering.division && (centred || spaced)));
    // A format the body text does not use (only tables, frames or footnotes, or none) makes no
    // heading by its looks: a heading inside a table cell is no heading of the page.
    if (nameLevel > 0 || (byFormat && countOf(f.tag) > 0)) {
      candidates.push_back({&f, nameLevel, countOf(f.tag) > 0, reason});
      continue;
    }
    if (IsFurniture(f.tag)) continue;
    if (IsMonospaced(f.family)) {
      out[f.tag] = {"Code", "monospaced font (" + f.family + ")"};
    } else if (numbering.bullet) {
      out[f.tag] = {"Bulleted", "a bullet in its numbering"};
    } else if (numbering.counter && numbering.decimal &&
               (numbering.shown == "#." || numbering.shown == "#)")) {
      out[f.tag] = {"Numbered", "numbered " + numbering.shown};
    } else if (numbering.counter && f.leftIndent > bodyIndent) {
      out[f.tag] = {"Indented", "numbered " + numbering.shown + " and indented; the number kept"};
    }
  }

  // A title: the largest format, half as large again as the body text, without a number (the
  // title style writes none).
  double largest = 0;
  for (const Candidate& c : candidates)
    if (c.used && c.nameLevel == 0) largest = std::max(largest, c.format->size);
  int largestCount = 0;
  for (const Candidate& c : candidates)
    if (c.used && c.nameLevel == 0 && c.format->size == largest) ++largestCount;
  std::set<double, std::greater<>> sizes;  // of the headings that the format alone makes
  for (Candidate& c : candidates) {
    if (c.nameLevel == 0 && c.used && largestCount == 1 && c.format->size == largest &&
        bodySize > 0 && largest >= 1.5 * bodySize && !c.format->autoNumber) {
      out[c.format->tag] = {"Title", c.reason + ", the largest format"};
      c.format = nullptr;
    } else if (c.nameLevel == 0 && c.used && c.format->size > bodySize + 0.25) {
      sizes.insert(c.format->size);
    }
  }
  // Levels before ranking: the name's, else by size among the larger formats (the largest
  // first), a format of the body size below them all.
  std::function<int(const Candidate&)> levelOf = [&](const Candidate& c) {
    // A variant of another heading format, its name with a mark before it (`_ClauseTitle`, the
    // clause of an amendment quoted inside a clause), lies one level below that format.
    if (std::string_view tag = c.format->tag; tag.size() > 1 && tag.front() == '_') {
      tag.remove_prefix(1);
      for (const Candidate& base : candidates)
        if (base.format && base.format->tag == tag) return levelOf(base) + 1;
    }
    if (c.nameLevel > 0) return c.nameLevel;
    int larger = 0;
    for (double size : sizes)
      if (size > c.format->size + 0.25) ++larger;
    return 2 + larger;
  };
  std::set<int> levels = mappedLevels;
  for (const Candidate& c : candidates)
    if (c.format && c.used) levels.insert(levelOf(c));
  const int ranks = static_cast<int>(levels.size());
  for (const Candidate& c : candidates) {
    if (!c.format) continue;
    const int level = levelOf(c);
    auto at = levels.lower_bound(level);
    int ranked =
        at == levels.end() ? 2 + ranks : 2 + static_cast<int>(std::distance(levels.begin(), at));
    ranked = std::min(ranked, 4);
    std::string reason = c.reason;
    if (at != levels.end() && *at == level)
      Add(reason, "level " + std::to_string(1 + std::distance(levels.begin(), at)) + " of " +
                      std::to_string(ranks) + " among the document's headings");
    out[c.format->tag] = {"Heading" + std::to_string(ranked), reason};
  }
  return out;
}

frameInference frameInferCharacterStyle(const frameMifFormat& f) {
  if (f.position == frameMifFormat::kSuperscript) return {"Superscript", "superscript"};
  if (f.position == frameMifFormat::kSubscript) return {"Subscript", "subscript"};
  if (IsMonospaced(f.family)) return {"Code", "monospaced font (" + f.family + ")"};
  const bool bold = IsBold(f.weight), italic = IsItalic(f.angle);
  if (bold) return {"Bold", italic ? "bold, italic" : "bold"};
  if (italic) return {"Italic", "italic"};
  if (f.underline) return {"Underline", "underlined"};
  return {};
}

int frameHeadingLevel(std::string_view style) {
  if (style == "Title") return 1;
  if (style.size() == 8 && style.starts_with("Heading") && style[7] >= '1' && style[7] <= '9')
    return style[7] - '0';
  return 0;
}

void frameNestInferredHeadings(frameInferences& inferred, const frameBodySequence& sequence,
                               const std::function<std::string(std::string_view)>& styleOf) {
  // Each format is looked up once: its inference (which a round may raise), or the level of the
  // style it is mapped to, which no round changes.
  struct Format {
    frameInference* inferred = nullptr;
    int mappedLevel = 0;
  };
  std::vector<Format> formats;
  formats.reserve(sequence.tags.size());
  for (const std::string& tag : sequence.tags) {
    auto it = inferred.find(tag);
    if (it != inferred.end())
      formats.push_back({&it->second, 0});
    else
      formats.push_back({nullptr, frameHeadingLevel(styleOf(tag))});
  }
  // Levels only go up (to Heading2 at most), so the rounds end.
  for (bool changed = true; changed;) {
    changed = false;
    int page = -1, last = 0;
    for (const auto& [file, index] : sequence.runs) {
      if (file != page) {
        page = file;
        last = 0;
      }
      const Format& format = formats.at(static_cast<std::size_t>(index));
      int level = format.inferred ? frameHeadingLevel(format.inferred->style) : format.mappedLevel;
      if (format.inferred && level > std::max(2, last + 1)) {
        level = std::max(2, last + 1);
        format.inferred->style = "Heading" + std::to_string(level);
        if (!Has(format.inferred->reason, "raised")) Add(format.inferred->reason, "raised to nest");
        changed = true;
      }
      if (level > 0) last = level;
    }
  }
}

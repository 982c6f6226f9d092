// Styles from the names of paragraph formats.
#include "passes/frameInferStyles.h"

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

// Statement names and token descriptions for the parser's warnings.
#include "mif/frameMifDiagnostics.h"

#include "mif/frameMifscan.h"

// Turns token codes into words for warnings: end, number, string and closing bracket are worded
// directly, and other codes go through a linear search of the contexts' keywords, where the first
// match wins.
std::string_view frameMifStatementName(const frameMifRuleSet& rules, int code) {
  for (const frameMifContext& context : rules.contexts) {
    for (const frameMifKeyword& keyword : context.keywords) {
      if (keyword.code == code) return keyword.name;
    }
  }
  return {};
}

std::string frameMifDescribeToken(const frameMifRuleSet& rules, int code, std::string_view text,
                                  bool atEnd) {
  switch (code) {
    // This code can also arrive before the input has ended; the token's text is then quoted, or
    // "no value" stands for an empty one.
    case t_MIFEOF:
      if (atEnd) return "the end of the file";
      return text.empty() ? std::string("no value") : "`" + std::string(text) + "'";
    case t_MIFNUMBER:
    case t_MIFFIXED:
      return "the number " + std::string(text);
    case t_MIFSTRING:
      return "a string";
    case t_MIFEND:
      return "\">\"";
    default:
      break;
  }
  std::string_view name = frameMifStatementName(rules, code);
  // A code without a keyword still gets a usable description, its number.
  if (name.empty()) return "token " + std::to_string(code);
  return "<" + std::string(name);
}

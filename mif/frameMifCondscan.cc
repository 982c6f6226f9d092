// frameMifCondscan's rule set.
#include "mif/frameMifCondscan.h"

namespace {

// Holds the tables that drive the general scanner, and one process-wide instance with free
// functions forwarding to it. A keyword entry pairs a word with its token code and the context
// that reads what follows, so nesting is plain data: ConditionCatalog leads to Condition, whose
// CTag leads to a string. Callers share one scanner state, so two inputs cannot be read in turns.
enum Ctx : int {
  FileBody,
  Document,
  ConditionCatalog,
  Condition,
  ArgString,
  ArgStringBody,
  ArgValue,
  Skip,
  SkipString,
  Raw,
  Recovery,
  kContexts
};

constexpr frameMifKeyword kFileBody[] = {
    {"Document", cond_Document, Document},
    {"ConditionCatalog", cond_ConditionCatalog, ConditionCatalog},
};
constexpr frameMifKeyword kDocument[] = {{"DShowAllConditions", cond_DShowAllConditions, ArgValue}};
constexpr frameMifKeyword kConditionCatalog[] = {{"Condition", cond_Condition, Condition}};
constexpr frameMifKeyword kCondition[] = {
    {"CTag", cond_CTag, ArgString},
    {"CState", cond_CState, ArgValue},
};

using K = frameMifKind;
// Rows must follow the order of Ctx, whose enumerators index them; the assert below catches a
// missing row but not two swapped ones.
constexpr frameMifContext kContextTable[] = {
    {"file body", K::kList, kFileBody},
    {"Document", K::kList, kDocument},
    {"ConditionCatalog", K::kList, kConditionCatalog},
    {"Condition", K::kList, kCondition},
    {"string", K::kString},
    {"string body", K::kStringBody},
    {"value", K::kValue},
    {"skip", K::kSkip},
    {"skipped string", K::kSkipString},
    {"raw data", K::kRaw},
    {"recovery", K::kRecovery},
};
static_assert(sizeof(kContextTable) / sizeof(kContextTable[0]) == kContexts);

// The filter's RewriteValue ignores these codes, so a state word not listed here, such as Maybe,
// is replaced too.
constexpr frameMifValue kValues[] = {{"Yes", 1}, {"No", 2}, {"CShown", 3}, {"CHidden", 4}};
constexpr int kAccept[] = {FileBody, Skip};
constexpr frameMifRuleSet kRules{
    "frameMifCondscan", true, kContextTable, FileBody, kAccept,   kValues,
    cond_NUMBER,        -1,   cond_STRING,   cond_END, cond_VALUE};

}  // namespace

frameMifScanner& frameMifCondscan() {
  static frameMifScanner scanner(kRules);
  return scanner;
}

int frameMifCondscan_BeginFile(const std::string& path) {
  return frameMifCondscan().BeginFile(path);
}
void frameMifCondscan_CloseFile() {
  frameMifCondscan().CloseFile();
}
void frameMifCondscan_BeginScanner() {
  frameMifCondscan().BeginScanner();
}
void frameMifCondscan_CloseScanner() {
  frameMifCondscan().CloseScanner();
}
int frameMifCondscan_GetToken() {
  return frameMifCondscan().GetToken();
}
std::size_t frameMifCondscan_GetWord(std::string& out) {
  return frameMifCondscan().GetWord(out);
}
// Hands out a reference to the scanner's buffer, so clearing the result is what empties it.
std::string& frameMifCondscan_PassThru() {
  return frameMifCondscan().PassThru();
}

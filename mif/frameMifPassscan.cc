// frameMifPassscan's rule set. The keywords whose statements the filter writes itself are not
// copied; TblNumColumns is replaced by the filter, so the scanner drops its keyword and copies the
// rest of the statement as skipped text.
#include "mif/frameMifPassscan.h"

namespace {

// The values are indexes into kContextTable, so both lists must have the same order. The
// static_assert there compares only the lengths and would not notice two swapped entries.
enum Ctx : int {
  FileBody,
  AFrames,
  Frame,
  Copied,
  Tbls,
  Tbl,
  TblFormat,
  TextFlow,
  Para,
  ParaLine,
  ArgInteger,
  ArgString,
  ArgStringBody,
  Skip,
  SkipString,
  Raw,
  Recovery,
  kContexts
};

// AFrames and Tbls are copied through while the Frame and Tbl statements inside them are held
// back. Dropping every object therefore leaves the two lists in the output, empty but complete.
constexpr frameMifKeyword kFileBody[] = {
    {"AFrames", pass_AFrames, AFrames},
    {"Tbls", pass_Tbls, Tbls},
    {"TextFlow", pass_TextFlow, TextFlow, -1, kMifNoCopy},
};
constexpr frameMifKeyword kAFrames[] = {{"Frame", pass_Frame, Frame, -1, kMifNoCopy}};
constexpr frameMifKeyword kFrame[] = {
    {"ID", pass_ID, ArgInteger},
    {"AnchorAlign", pass_AnchorAlign, Copied},
    {"FrameType", pass_FrameType, Copied},
};
constexpr frameMifKeyword kTbls[] = {{"Tbl", pass_Tbl, Tbl, -1, kMifNoCopy}};
// Holding back the TblNumColumns keyword leaves the filter a place to write a TblFormat first when
// the table had none, as the tests expect for table 6.
constexpr frameMifKeyword kTbl[] = {
    {"TblID", pass_TblID, ArgInteger},
    {"TblFormat", pass_TblFormat, TblFormat},
    {"TblNumColumns", pass_TblNumColumns, Skip, -1, kMifNoCopy | kMifSkipStatement},
};
constexpr frameMifKeyword kTblFormat[] = {
    {"TblAlignment", pass_TblAlignment, Copied},
    {"TblPlacement", pass_TblPlacement, Copied},
};
constexpr frameMifKeyword kTextFlow[] = {{"Para", pass_Para, Para}};
constexpr frameMifKeyword kPara[] = {{"ParaLine", pass_ParaLine, ParaLine}};
constexpr frameMifKeyword kParaLine[] = {{"TextRectID", pass_TextRectID, ArgInteger}};

using K = frameMifKind;
constexpr frameMifContext kContextTable[] = {
    {"file body", K::kList, kFileBody},
    {"AFrames", K::kList, kAFrames},
    {"Frame", K::kList, kFrame},
    {"argument copied through", K::kList},
    {"Tbls", K::kList, kTbls},
    {"Tbl", K::kList, kTbl},
    {"TblFormat", K::kList, kTblFormat},
    {"TextFlow", K::kList, kTextFlow},
    {"Para", K::kList, kPara},
    {"ParaLine", K::kList, kParaLine},
    {"integer", K::kInteger},
    {"string", K::kString},
    {"string body", K::kStringBody},
    {"skip", K::kSkip},
    {"skipped string", K::kSkipString},
    {"raw data", K::kRaw},
    {"recovery", K::kRecovery},
};
static_assert(sizeof(kContextTable) / sizeof(kContextTable[0]) == kContexts);

constexpr int kAccept[] = {FileBody, Skip};
constexpr frameMifRuleSet kRules{"frameMifPassscan", true, kContextTable, FileBody, kAccept,   {},
                                 pass_NUMBER,        -1,   pass_STRING,   pass_END, pass_VALUE};

}  // namespace

// The scanner is built on the first call and then shared by the whole process. The functions below
// all act on this one object, so two extractions cannot scan at the same time: the second would
// take over the first one's file position and buffer.
frameMifScanner& frameMifPassscan() {
  static frameMifScanner scanner(kRules);
  return scanner;
}

int frameMifPassscan_BeginFile(const std::string& path) {
  return frameMifPassscan().BeginFile(path);
}
void frameMifPassscan_CloseFile() {
  frameMifPassscan().CloseFile();
}
void frameMifPassscan_BeginScanner() {
  frameMifPassscan().BeginScanner();
}
void frameMifPassscan_CloseScanner() {
  frameMifPassscan().CloseScanner();
}
int frameMifPassscan_GetToken() {
  return frameMifPassscan().GetToken();
}
std::size_t frameMifPassscan_GetWord(std::string& out) {
  return frameMifPassscan().GetWord(out);
}
// Returns a reference to the live buffer, not a copy, because the reader has to empty it after
// writing the text out.
std::string& frameMifPassscan_PassThru() {
  return frameMifPassscan().PassThru();
}

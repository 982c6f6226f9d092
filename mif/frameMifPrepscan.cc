// frameMifPrepscan's rule set. Frames under AFrames and frames nested on pages, and paragraphs in
// a text flow and elsewhere, are told apart by context, since they recognise different statements.
#include "mif/frameMifPrepscan.h"

namespace {

// Each enumerator is the index of its row in kContextTable, so a context added here needs its row
// at the same position there.
enum Ctx : int {
  FileBody,
  Document,
  Copied,
  AFrames,
  FrameA,
  FrameP,
  TextRect,
  Tbls,
  Tbl,
  TblRows,
  Row,
  Cell,
  Content,
  Notes,
  FNote,
  Page,
  TextFlow,
  ParaTF,
  Para,
  ParaLineTF,
  ParaLine,
  ArgInteger,
  ArgString,
  ArgStringBody,
  ArgValue,
  Skip,
  SkipString,
  Raw,
  Recovery,
  kContexts
};

// Page and TextFlow are not copied through: the reader gets the keyword only as token text, so it
// can still drop the statement or write something ahead of it.
constexpr frameMifKeyword kFileBody[] = {
    {"Document", prep_Document, Document},
    {"AFrames", prep_AFrames, AFrames},
    {"Tbls", prep_Tbls, Tbls},
    {"Page", prep_Page, Page, -1, kMifNoCopy},
    {"TextFlow", prep_TextFlow, TextFlow, -1, kMifNoCopy},
};
// The keyword itself is copied, so a new size lands after its space. Strings in the old size
// arrive as prep_STRING, and prep_END marks the closing ">".
constexpr frameMifKeyword kDocument[] = {{"DPageSize", prep_DPageSize, Copied}};
constexpr frameMifKeyword kAFrames[] = {{"Frame", prep_Frame, FrameA}};
// Frame re-enters its own context, so IDs and rectangles of nested frames are reported too. Past
// 32 stack entries a statement is skipped whole, with a message.
constexpr frameMifKeyword kFrameA[] = {
    {"ID", prep_ID, ArgInteger},
    {"Frame", prep_Frame, FrameA},
    {"TextRect", prep_TextRect, TextRect},
};
// ID is not listed, so the ID of a frame on a page is skipped as an unknown statement and yields
// no token.
constexpr frameMifKeyword kFrameP[] = {
    {"Frame", prep_Frame, FrameP},
    {"TextRect", prep_TextRect, TextRect},
};
constexpr frameMifKeyword kTextRect[] = {{"ID", prep_ID, ArgInteger}};
constexpr frameMifKeyword kTbls[] = {{"Tbl", prep_Tbl, Tbl}};
constexpr frameMifKeyword kTbl[] = {
    {"TblID", prep_TblID, ArgInteger}, {"TblTitleContent", prep_TblTitleContent, Content},
    {"TblH", prep_TblH, TblRows},      {"TblBody", prep_TblBody, TblRows},
    {"TblF", prep_TblF, TblRows},
};
constexpr frameMifKeyword kTblRows[] = {{"Row", prep_Row, Row}};
constexpr frameMifKeyword kRow[] = {{"Cell", prep_Cell, Cell}};
constexpr frameMifKeyword kCell[] = {{"CellContent", prep_CellContent, Content}};
constexpr frameMifKeyword kContent[] = {
    {"Para", prep_Para, Para},
    {"Notes", prep_Notes, Notes},
};
constexpr frameMifKeyword kNotes[] = {{"FNote", prep_FNote, FNote}};
constexpr frameMifKeyword kFNote[] = {{"Para", prep_Para, Para}};
constexpr frameMifKeyword kPage[] = {
    {"PageType", prep_PageType, ArgValue},
    {"Frame", prep_Frame, FrameP},
    {"TextRect", prep_TextRect, TextRect},
};
constexpr frameMifKeyword kTextFlow[] = {{"Para", prep_Para, ParaTF}};
// A PgfNumString inside Pgf is not reported, because Pgf is unlisted and skipped whole.
constexpr frameMifKeyword kParaTF[] = {
    {"PgfNumString", prep_PgfNumString, ArgString, -1, kMifNoCopy},
    {"ParaLine", prep_ParaLine, ParaLineTF},
};
constexpr frameMifKeyword kPara[] = {
    {"PgfNumString", prep_PgfNumString, ArgString, -1, kMifNoCopy},
    {"ParaLine", prep_ParaLine, ParaLine},
};
constexpr frameMifKeyword kParaLineTF[] = {
    {"TextRectID", prep_TextRectID, ArgInteger},
    {"AFrame", prep_AFrame, ArgInteger},
    {"ATbl", prep_ATbl, ArgInteger},
};
constexpr frameMifKeyword kParaLine[] = {
    {"AFrame", prep_AFrame, ArgInteger},
    {"ATbl", prep_ATbl, ArgInteger},
};

using K = frameMifKind;
constexpr frameMifContext kContextTable[] = {
    {"file body", K::kList, kFileBody},
    {"Document", K::kList, kDocument},
    {"argument copied through", K::kArgumentList},
    {"AFrames", K::kList, kAFrames},
    {"Frame (under AFrames)", K::kList, kFrameA},
    {"Frame (under Page)", K::kList, kFrameP},
    {"TextRect", K::kList, kTextRect},
    {"Tbls", K::kList, kTbls},
    {"Tbl", K::kList, kTbl},
    {"TblH, TblBody, TblF", K::kList, kTblRows},
    {"Row", K::kList, kRow},
    {"Cell", K::kList, kCell},
    {"TblTitleContent, CellContent", K::kList, kContent},
    {"Notes", K::kList, kNotes},
    {"FNote", K::kList, kFNote},
    {"Page", K::kList, kPage},
    {"TextFlow", K::kList, kTextFlow},
    {"Para (in TextFlow)", K::kList, kParaTF},
    {"Para", K::kList, kPara},
    {"ParaLine (in TextFlow)", K::kList, kParaLineTF},
    {"ParaLine", K::kList, kParaLine},
    {"integer", K::kInteger},
    {"string", K::kString},
    {"string body", K::kStringBody},
    {"value", K::kValue},
    {"skip", K::kSkip},
    {"skipped string", K::kSkipString},
    {"raw data", K::kRaw},
    {"recovery", K::kRecovery},
};
// Catches a missing or extra row only; two swapped rows still compile and give contexts the wrong
// rules.
static_assert(sizeof(kContextTable) / sizeof(kContextTable[0]) == kContexts);

// These codes overlap the token codes: LeftMasterPage is 1, like prep_PASSTHRU. prep_VALUE
// therefore comes first, so BodyPage reads as prep_PageType, prep_VALUE, 5. An unknown word gives
// 0, which after prep_VALUE is not the end of input.
constexpr frameMifValue kValues[] = {
    {"LeftMasterPage", 1}, {"RightMasterPage", 2}, {"OtherMasterPage", 3},
    {"ReferencePage", 4},  {"BodyPage", 5},        {"HiddenPage", 6},
};
// Skip is listed so that input cut off inside an unknown statement ends without the end-state
// message.
constexpr int kAccept[] = {FileBody, Skip};
// The -1 is the fixed-point code, which no context here produces. Facet codes keep their -1
// defaults, so "=" lines are copied as raw data.
constexpr frameMifRuleSet kRules{
    "frameMifPrepscan", true, kContextTable, FileBody, kAccept,   kValues,
    prep_NUMBER,        -1,   prep_STRING,   prep_END, prep_VALUE};

}  // namespace

// Built on the first call, when the constructor checks the rules and exits the process if they are
// inconsistent. All the wrappers below share its state.
frameMifScanner& frameMifPrepscan() {
  static frameMifScanner scanner(kRules);
  return scanner;
}

// Returns 1, or 0 when the file cannot be opened; an empty input is in place even then.
int frameMifPrepscan_BeginFile(const std::string& path) {
  return frameMifPrepscan().BeginFile(path);
}
// For stopping early: reaching the end of input already closes the file, and closing once more
// exits the process.
void frameMifPrepscan_CloseFile() {
  frameMifPrepscan().CloseFile();
}
// Resets contexts and the pass-through buffer but leaves the open input alone.
void frameMifPrepscan_BeginScanner() {
  frameMifPrepscan().BeginScanner();
}
void frameMifPrepscan_CloseScanner() {
  frameMifPrepscan().CloseScanner();
}
int frameMifPrepscan_GetToken() {
  return frameMifPrepscan().GetToken();
}
std::size_t frameMifPrepscan_GetWord(std::string& out) {
  return frameMifPrepscan().GetWord(out);
}
// Write this out before acting on an uncopied token, since it holds the text in front of it.
std::string& frameMifPrepscan_PassThru() {
  return frameMifPrepscan().PassThru();
}

// frameMifscan's rule set: which statement each context recognises, with its code and argument.
// The table is the scanner: reading it tells what the statement parser can ever be handed.
#include "mif/frameMifscan.h"

namespace {

// Contexts, numbered in this order (the number is printed in the end-state message).
enum Ctx : int {
  // Each enumerator is the index of its row in kContextTable, so both lists have to keep the same
  // order. A new context goes just before kContexts; one put further up shifts the numbers of
  // those after it.
  Initial,
  MIFFileBody,
  Book,
  ConditionCatalog,
  Condition,
  Conditional,
  PgfCatalog,
  Pgf,
  PgfFont,
  TextFlow,
  Notes,
  FNote,
  Para,
  ParaLine,
  FontCatalog,
  Font,
  Tbls,
  Tbl,
  TblContent,
  TblRows,
  Row,
  Cell,
  AFrames,
  Frame,
  ImportObject,
  FacetData,
  Document,
  BookComponent,
  InitialAutoNums,
  AutoNumSeries,
  Marker,
  VariableFormats,
  VariableFormat,
  Variable,
  XRef,
  Page,
  TextRect,
  // From here to Recovery the contexts have no keyword list: they read an argument or pass over
  // text, as their kind in kContextTable says.
  ArgInteger,
  ArgFixed,
  ArgString,
  ArgStringBody,
  ArgValue,
  ArgNone,
  Skip,
  SkipString,
  Raw,
  Recovery,
  TblFormat,
  TblTitle,
  XRefFormats,
  XRefFormat,
  TextLine,
  // Narrow versions of Pgf, PgfFont and Font for use inside the text. They accept fewer keywords
  // than the catalog contexts do.
  ParaPgf,
  ParaPgfFont,
  LineFont,
  kContexts
};

// The helpers differ in the context they name for what follows the keyword. L takes it from the
// caller, usually a list of further statements; the ones below fix it to a single argument
// context.
constexpr frameMifKeyword L(std::string_view n, int code, int body) {
  return {n, code, body};
}
constexpr frameMifKeyword I(std::string_view n, int code) {
  return {n, code, ArgInteger};
}
constexpr frameMifKeyword S(std::string_view n, int code) {
  return {n, code, ArgString};
}
constexpr frameMifKeyword V(std::string_view n, int code) {
  return {n, code, ArgValue};
}
constexpr frameMifKeyword N(std::string_view n, int code) {
  return {n, code, ArgNone, -1, kMifNoSpace};
}

// MIFFile and Book close right after their version, so the statements that follow are their
// neighbours and not their children. The fourth member therefore names the context to go on in:
// after MIFFile 7.00 it is MIFFileBody, after Book 7.0 it is Book. No other keyword is known at
// the start, so a text that opens with Units gets no further.
constexpr frameMifKeyword kInitial[] = {
    {"MIFFile", mif_MIFFile, ArgFixed, MIFFileBody},
    {"Book", mif_Book, ArgFixed, Book},
};
constexpr frameMifKeyword kBook[] = {L("BookComponent", mif_BookComponent, BookComponent)};
// A top-level statement that is not listed, such as ColorCatalog, is skipped with all it holds.
// For the parser to see a new one with statements of its own, it needs an entry here, a context in
// Ctx and a row in kContextTable.
constexpr frameMifKeyword kMIFFileBody[] = {
    L("AFrames", mif_AFrames, AFrames),
    L("BookComponent", mif_BookComponent, BookComponent),
    L("ConditionCatalog", mif_ConditionCatalog, ConditionCatalog),
    L("Document", mif_Document, Document),
    L("FontCatalog", mif_FontCatalog, FontCatalog),
    L("InitialAutoNums", mif_InitialAutoNums, InitialAutoNums),
    L("Page", mif_Page, Page),
    L("PgfCatalog", mif_PgfCatalog, PgfCatalog),
    L("Tbls", mif_Tbls, Tbls),
    L("TextFlow", mif_TextFlow, TextFlow),
    L("VariableFormats", mif_VariableFormats, VariableFormats),
    L("XRefFormats", mif_XRefFormats, XRefFormats),
};
constexpr frameMifKeyword kConditionCatalog[] = {L("Condition", mif_Condition, Condition)};
constexpr frameMifKeyword kCondition[] = {S("CTag", mif_CTag), V("CState", mif_CState)};
constexpr frameMifKeyword kConditional[] = {S("InCondition", mif_InCondition)};
constexpr frameMifKeyword kPgfCatalog[] = {L("Pgf", mif_Pgf, Pgf)};
constexpr frameMifKeyword kPgf[] = {
    S("PgfTag", mif_PgfTag),
    V("PgfAlignment", mif_PgfAlignment),
    L("PgfFont", mif_PgfFont, PgfFont),
    V("PgfAutoNum", mif_PgfAutoNum),
    V("PgfCellAlignment", mif_PgfCellAlignment),
    {"PgfSpBefore", mif_PgfSpBefore, ArgFixed},
    {"PgfLIndent", mif_PgfLIndent, ArgFixed},
    {"PgfFIndent", mif_PgfFIndent, ArgFixed},
    S("PgfNumFormat", mif_PgfNumFormat),
};
constexpr frameMifKeyword kPgfFont[] = {
    S("FFamily", mif_FFamily),     S("FAngle", mif_FAngle),
    S("FWeight", mif_FWeight),     {"FSize", mif_FSize, ArgFixed},
    V("FPosition", mif_FPosition), V("FUnderlining", mif_FUnderlining),
};
constexpr frameMifKeyword kTextFlow[] = {
    S("TFTag", mif_TFTag),
    V("TFAutoConnect", mif_TFAutoConnect),
    L("Notes", mif_Notes, Notes),
    L("Para", mif_Para, Para),
};
// FNote is a statement with a body here but an integer in kParaLine, and both carry the code
// mif_FNote. The parser has to know from the surrounding statement whether a body or a number
// comes next.
constexpr frameMifKeyword kNotes[] = {L("FNote", mif_FNote, FNote)};
constexpr frameMifKeyword kFNote[] = {
    I("ID", mif_ID),
    L("Font", mif_Font, LineFont),
    L("Para", mif_Para, Para),
};
// Pgf leads to ParaPgf and not to the catalog's Pgf context. In a Para whose Pgf holds PgfTag
// Local and PgfSpBefore 3.0 pt, the tag gets through and the spacing is skipped.
constexpr frameMifKeyword kPara[] = {
    S("PgfTag", mif_PgfTag),
    S("PgfNumString", mif_PgfNumString),
    V("PgfEndCond", mif_PgfEndCond),
    V("PgfCondFullPgf", mif_PgfCondFullPgf),
    I("Unique", mif_Unique),
    L("Pgf", mif_Pgf, ParaPgf),
    L("ParaLine", mif_ParaLine, ParaLine),
};
// A Pgf in a Para, and a Font in a ParaLine or an FNote: the parser keeps only their tag and
// font family, so the rest is skipped whole.
constexpr frameMifKeyword kParaPgf[] = {
    S("PgfTag", mif_PgfTag),
    L("PgfFont", mif_PgfFont, ParaPgfFont),
};
constexpr frameMifKeyword kParaPgfFont[] = {S("FFamily", mif_FFamily)};
constexpr frameMifKeyword kLineFont[] = {S("FTag", mif_FTag), S("FFamily", mif_FFamily)};
// ATbl, AFrame and FNote are plain numbers in a line: they refer to content that stands elsewhere
// in the file, under Tbls, AFrames and Notes.
constexpr frameMifKeyword kParaLine[] = {
    I("TextRectID", mif_TextRectID),
    S("String", mif_String),
    V("Char", mif_Char),
    I("ATbl", mif_ATbl),
    I("AFrame", mif_AFrame),
    I("FNote", mif_FNote),
    N("Unconditional", mif_Unconditional),
    N("XRefEnd", mif_XRefEnd),
    L("Conditional", mif_Conditional, Conditional),
    L("Marker", mif_Marker, Marker),
    L("Variable", mif_Variable, Variable),
    L("XRef", mif_XRef, XRef),
    L("Font", mif_Font, LineFont),
};
constexpr frameMifKeyword kFontCatalog[] = {L("Font", mif_Font, Font)};
constexpr frameMifKeyword kFont[] = {
    S("FTag", mif_FTag),
    S("FFamily", mif_FFamily),
    S("FAngle", mif_FAngle),
    S("FWeight", mif_FWeight),
    V("FUnderline", mif_FUnderline),
    V("FDoubleUnderline", mif_FDoubleUnderline),
    V("FNumericUnderline", mif_FNumericUnderline),
    V("FUnderlining", mif_FUnderlining),
    V("FSupScript", mif_FSupScript),
    V("FSubScript", mif_FSubScript),
    V("FPosition", mif_FPosition),
    V("FCase", mif_FCase),
    {"FSize", mif_FSize, ArgFixed},
};
constexpr frameMifKeyword kTbls[] = {L("Tbl", mif_Tbl, Tbl)};
// TblH, TblBody and TblF share the body context TblRows, and only their codes keep the three parts
// apart. TblTag and TblTitleContent are accepted here directly as well as inside TblFormat and
// TblTitle.
constexpr frameMifKeyword kTbl[] = {
    I("TblID", mif_TblID),        I("TblNumColumns", mif_TblNumColumns),
    I("Unique", mif_Unique),      L("TblTitleContent", mif_TblTitleContent, TblContent),
    L("TblH", mif_TblH, TblRows), L("TblBody", mif_TblBody, TblRows),
    L("TblF", mif_TblF, TblRows),
    L("TblFormat", mif_TblFormat, TblFormat),
    S("TblTag", mif_TblTag),
    {"TblColumnWidth", mif_TblColumnWidth, ArgFixed},
    L("TblTitle", mif_TblTitle, TblTitle),
};
// A table's format tag sits in its TblFormat (and in older files directly in the Tbl); a title's
// paragraphs in the TblTitleContent of its TblTitle.
constexpr frameMifKeyword kTblFormat[] = {S("TblTag", mif_TblTag)};
constexpr frameMifKeyword kTblTitle[] = {
    L("TblTitleContent", mif_TblTitleContent, TblContent)};
constexpr frameMifKeyword kTblContent[] = {
    L("Notes", mif_Notes, Notes),
    L("Para", mif_Para, Para),
};
constexpr frameMifKeyword kTblRows[] = {L("Row", mif_Row, Row)};
// The two condition statements next to Cell let a condition cover a whole row. They have the same
// codes as in a ParaLine, so the parser tells them apart by where it is.
constexpr frameMifKeyword kRow[] = {
    L("Cell", mif_Cell, Cell),
    L("Conditional", mif_Conditional, Conditional),
    N("Unconditional", mif_Unconditional),
};
constexpr frameMifKeyword kCell[] = {
    I("CellColumns", mif_CellColumns),
    I("CellRows", mif_CellRows),
    L("CellContent", mif_CellContent, TblContent),
};
constexpr frameMifKeyword kAFrames[] = {L("Frame", mif_Frame, Frame)};
// Frame lists itself, which lets frames nest. The scanner's context stack limits the depth: of
// 10000 nested Frames, the parser gets to see 30.
constexpr frameMifKeyword kFrame[] = {
    I("ID", mif_ID),
    I("Unique", mif_Unique),
    S("Tag", mif_Tag),
    L("Frame", mif_Frame, Frame),
    L("ImportObject", mif_ImportObject, ImportObject),
    L("TextRect", mif_TextRect, TextRect),
    L("TextLine", mif_TextLine, TextLine),
};
constexpr frameMifKeyword kTextLine[] = {S("String", mif_String)};
// Only the statements are listed. Facet lines such as =FrameImage are no keywords; their codes
// come from the facet settings in MakeRules.
constexpr frameMifKeyword kImportObject[] = {
    S("ImportObFile", mif_ImportObFile),
    S("ImportObFileDI", mif_ImportObFileDI),
};
constexpr frameMifKeyword kDocument[] = {
    I("FNoteStartNum", mif_FNoteStartNum),
    S("DFNoteTag", mif_DFNoteTag),
    S("DFNoteLabels", mif_DFNoteLabels),
    S("DFNoteAnchorPrefix", mif_DFNoteAnchorPrefix),
    S("DFNoteAnchorSuffix", mif_DFNoteAnchorSuffix),
    S("DFNoteNumberPrefix", mif_DFNoteNumberPrefix),
    S("DFNoteNumberSuffix", mif_DFNoteNumberSuffix),
    S("DTblFNoteTag", mif_DTblFNoteTag),
    S("DTblFNoteLabels", mif_DTblFNoteLabels),
    S("DTblFNoteAnchorPrefix", mif_DTblFNoteAnchorPrefix),
    S("DTblFNoteAnchorSuffix", mif_DTblFNoteAnchorSuffix),
    S("DTblFNoteNumberPrefix", mif_DTblFNoteNumberPrefix),
    S("DTblFNoteNumberSuffix", mif_DTblFNoteNumberSuffix),
    V("DFNoteNumStyle", mif_DFNoteNumStyle),
    V("DFNoteAnchorPos", mif_DFNoteAnchorPos),
    V("DFNoteNumberPos", mif_DFNoteNumberPos),
    V("DTblFNoteNumStyle", mif_DTblFNoteNumStyle),
    V("DTblFNoteAnchorPos", mif_DTblFNoteAnchorPos),
    V("DTblFNoteNumberPos", mif_DTblFNoteNumberPos),
};
constexpr frameMifKeyword kBookComponent[] = {
    S("FileName", mif_FileName),         S("FileNameSuffix", mif_FileNameSuffix),
    S("DeriveTag", mif_DeriveTag),       V("DeriveType", mif_DeriveType),
    V("PgfNumbering", mif_PgfNumbering),
};
constexpr frameMifKeyword kInitialAutoNums[] = {
    L("AutoNumSeries", mif_AutoNumSeries, AutoNumSeries)};
constexpr frameMifKeyword kAutoNumSeries[] = {
    S("FlowTag", mif_FlowTag),
    S("Series", mif_Series),
    I("NumCounter", mif_NumCounter),
};
constexpr frameMifKeyword kMarker[] = {
    I("MType", mif_MType),
    S("MText", mif_MText),
    I("Unique", mif_Unique),
};
constexpr frameMifKeyword kVariableFormats[] = {
    L("VariableFormat", mif_VariableFormat, VariableFormat)};
// VariableName occurs here, where a variable is defined, and in kVariable, where a line uses it,
// with the same code in both. XRefName is shared in the same way by kXRefFormat and kXRef.
constexpr frameMifKeyword kVariableFormat[] = {
    S("VariableName", mif_VariableName),
    S("VariableDef", mif_VariableDef),
};
constexpr frameMifKeyword kVariable[] = {S("VariableName", mif_VariableName)};
constexpr frameMifKeyword kXRefFormats[] = {L("XRefFormat", mif_XRefFormat, XRefFormat)};
constexpr frameMifKeyword kXRefFormat[] = {
    S("XRefName", mif_XRefName),
    S("XRefDef", mif_XRefDef),
};
constexpr frameMifKeyword kXRef[] = {
    S("XRefName", mif_XRefName),
    S("XRefSrcText", mif_XRefSrcText),
    S("XRefSrcFile", mif_XRefSrcFile),
    I("Unique", mif_Unique),
};
constexpr frameMifKeyword kPage[] = {
    V("PageType", mif_PageType),
    L("TextRect", mif_TextRect, TextRect),
};
constexpr frameMifKeyword kTextRect[] = {I("ID", mif_ID), {"BRect", mif_BRect, ArgFixed}};

using K = frameMifKind;
// Row n describes the context with the number n in Ctx. Rows of kind kList carry their keyword
// array, the other kinds have none. Two swapped rows would make the scanner apply one context's
// keywords inside another.
constexpr frameMifContext kContextTable[] = {
    {"Initial", K::kList, kInitial},
    {"MIFFile body", K::kList, kMIFFileBody},
    {"Book", K::kList, kBook},
    {"ConditionCatalog", K::kList, kConditionCatalog},
    {"Condition", K::kList, kCondition},
    {"Conditional", K::kList, kConditional},
    {"PgfCatalog", K::kList, kPgfCatalog},
    {"Pgf", K::kList, kPgf},
    {"PgfFont", K::kList, kPgfFont},
    {"TextFlow", K::kList, kTextFlow},
    {"Notes", K::kList, kNotes},
    {"FNote", K::kList, kFNote},
    {"Para", K::kList, kPara},
    {"ParaLine", K::kList, kParaLine},
    {"FontCatalog", K::kList, kFontCatalog},
    {"Font", K::kList, kFont},
    {"Tbls", K::kList, kTbls},
    {"Tbl", K::kList, kTbl},
    {"TblTitleContent, CellContent", K::kList, kTblContent},
    {"TblH, TblBody, TblF", K::kList, kTblRows},
    {"Row", K::kList, kRow},
    {"Cell", K::kList, kCell},
    {"AFrames", K::kList, kAFrames},
    {"Frame", K::kList, kFrame},
    {"ImportObject", K::kList, kImportObject, true},
    {"facet data", K::kFacetData},
    {"Document", K::kList, kDocument},
    {"BookComponent", K::kList, kBookComponent},
    {"InitialAutoNums", K::kList, kInitialAutoNums},
    {"AutoNumSeries", K::kList, kAutoNumSeries},
    {"Marker", K::kList, kMarker},
    {"VariableFormats", K::kList, kVariableFormats},
    {"VariableFormat", K::kList, kVariableFormat},
    {"Variable", K::kList, kVariable},
    {"XRef", K::kList, kXRef},
    {"Page", K::kList, kPage},
    {"TextRect", K::kList, kTextRect},
    {"integer", K::kInteger},
    {"fixed", K::kFixed},
    {"string", K::kString},
    {"string body", K::kStringBody},
    {"value", K::kValue},
    {"none", K::kNone},
    {"skip", K::kSkip},
    {"skipped string", K::kSkipString},
    {"raw data", K::kRaw},
    {"recovery", K::kRecovery},
    {"TblFormat", K::kList, kTblFormat},
    {"TblTitle", K::kList, kTblTitle},
    {"XRefFormats", K::kList, kXRefFormats},
    {"XRefFormat", K::kList, kXRefFormat},
    {"TextLine", K::kList, kTextLine},
    {"Pgf of a Para", K::kList, kParaPgf},
    {"PgfFont of a Para", K::kList, kParaPgfFont},
    {"Font of a ParaLine or an FNote", K::kList, kLineFont},
};
// Catches an enumerator without a row or a row without an enumerator, but not a wrong order.
static_assert(sizeof(kContextTable) / sizeof(kContextTable[0]) == kContexts);

// The V keywords share this one list. Counting starts at 1 because 0 is what the parser passes on
// for a word that is not listed: CState Vague gives 0, CHidden gives 3. Passes receive these
// numbers, for example 59 for HardSpace and 56 for BodyPage, so renumbering an entry changes what
// they see.
constexpr frameMifValue kValues[] = {
    {"No", 1},
    {"Yes", 2},
    {"CHidden", 3},
    {"CShown", 4},
    {"LeftRight", 5},
    {"Left", 6},
    {"Center", 7},
    {"Right", 8},
    {"Top", 9},
    {"Middle", 10},
    {"Bottom", 11},
    {"FNoUnderlining", 12},
    {"FSingle", 13},
    {"FDouble", 14},
    {"FNumeric", 15},
    {"FNormal", 16},
    {"FSuperscript", 17},
    {"FSubscript", 18},
    {"FAsTyped", 19},
    {"FSmallCaps", 20},
    {"FLowercase", 21},
    {"FUppercase", 22},
    {"NotAnchored", 23},
    {"Inline", 24},
    {"Below", 25},
    {"Near", 26},
    {"Far", 27},
    {"Arabic", 28},
    {"UCRoman", 29},
    {"LCRoman", 30},
    {"UCAlpha", 31},
    {"LCAlpha", 32},
    {"Custom", 33},
    {"FNSuperscript", 34},
    {"FNBaseline", 35},
    {"FNSubscript", 36},
    {"AML", 37},
    {"APL", 38},
    {"IDX", 39},
    {"IOA", 40},
    {"IOM", 41},
    {"IOS", 42},
    {"IR", 43},
    {"LOF", 44},
    {"LOM", 45},
    {"LOP", 46},
    {"LOT", 47},
    {"LR", 48},
    {"TOC", 49},
    {"Continue", 50},
    {"Restart", 51},
    {"LeftMasterPage", 52},
    {"RightMasterPage", 53},
    {"OtherMasterPage", 54},
    {"ReferencePage", 55},
    {"BodyPage", 56},
    {"HiddenPage", 57},
    {"Tab", 58},
    {"HardSpace", 59},
    {"HardHyphen", 60},
    {"SoftHyphen", 61},
    {"DiscHyphen", 62},
    {"NoHyphen", 63},
    {"Cent", 64},
    {"Pound", 65},
    {"Yen", 66},
    {"EnDash", 67},
    {"EmDash", 68},
    {"Dagger", 69},
    {"DoubleDagger", 70},
    {"Bullet", 71},
    {"HardReturn", 72},
    {"NumberSpace", 73},
    {"ThinSpace", 74},
    {"EnSpace", 75},
    {"EmSpace", 76},
};

// A complete document ends in MIFFileBody or Book, because the header statement leaves the scanner
// there and each later top-level statement comes back to it. Initial is not among them.
constexpr int kAccept[] = {MIFFileBody, Book, Skip};

constexpr frameMifRuleSet MakeRules() {
  // These members are filled by position, so their order has to follow the declaration of
  // frameMifRuleSet. The facet settings are assigned by name afterwards.
  frameMifRuleSet r{"frameMifscan", false,      kContextTable, Initial,  kAccept, kValues,
                    t_MIFNUMBER,    t_MIFFIXED, t_MIFSTRING,   t_MIFEND, -1};
  r.facetFrameImage = mif_FacetFrameImage;
  r.facetGif = mif_FacetGIF;
  r.facetOther = mif_FacetOther;
  r.facetEnd = mif_EndInset;
  r.facetBackslashes = mif_FacetBackslashes;
  r.facetHex = mif_FacetHex;
  r.facetData = mif_FacetData;
  // The end of the facet data leads back to ImportObject, so the bracket after =EndInset closes
  // that statement.
  r.facetReturn = ImportObject;
  return r;
}
constexpr frameMifRuleSet kRules = MakeRules();

}  // namespace

// There is one scanner for the whole program, made on the first call. It keeps its state between
// calls, including the open files and scanInProgress, so two parses cannot overlap and each one
// has to leave it closed for the next.
frameMifScanner& frameMifscan() {
  static frameMifScanner scanner(kRules);
  return scanner;
}

// The functions from here on forward to the same shared scanner, so they can be mixed with direct
// calls on frameMifscan(); both act on one state.
int frameMifscan_BeginFile(const std::string& path) {
  return frameMifscan().BeginFile(path);
}
void frameMifscan_CloseFile() {
  frameMifscan().CloseFile();
}
void frameMifscan_BeginScanner() {
  frameMifscan().BeginScanner();
}
void frameMifscan_CloseScanner() {
  frameMifscan().CloseScanner();
}
int frameMifscan_GetToken() {
  return frameMifscan().GetToken();
}
std::size_t frameMifscan_GetWord(std::string& out) {
  return frameMifscan().GetWord(out);
}

// Trace output: one line per parser call.
#include "mif/frameMifTracePass.h"

#include "mif/frameMifTokenDump.h"

// Turns parser callbacks into lines of text. A callback starts its line with Op, chains one Arg
// per parameter in declared order and closes the line with End; Op and Arg return the pass itself
// to make the chain work. Nothing here acts on the values or checks the order of calls, so the
// output shows the sequence just as the parser made it. The one value that changes between calls
// is a facet's byte count, reset at its start and printed at its end.
const vFile& frameMifTracePass::MifFile() {
  Op("MifFile").End();
  // Refers to the pass's own member, so the result is good for as long as the pass lives. Asking
  // for the file leaves a line in the trace like any other call.
  return file_;
}

void frameMifTracePass::Pgf_End() {
  Op("Pgf_End").End();
}
void frameMifTracePass::Para_PgfNumString(const vString& text) {
  Op("Para_PgfNumString").Arg(text).End();
}
void frameMifTracePass::Para_End() {
  Op("Para_End").End();
}
// With the tag Draft and state 1 the line holds the operation's name, a tab, "Draft" in quotes, a
// tab and a bare 1.
void frameMifTracePass::ConditionCatalog_Condition(const vString& tag, int state) {
  Op("ConditionCatalog_Condition").Arg(tag).Arg(state).End();
}
void frameMifTracePass::ParaLine_String(const vString& text) {
  Op("ParaLine_String").Arg(text).End();
}
// The number is printed bare and the word quoted, so the two stay distinct even when the word
// consists of digits.
void frameMifTracePass::ParaLine_Char(int code, const vString& word) {
  Op("ParaLine_Char").Arg(code).Arg(word).End();
}
void frameMifTracePass::ParaLine_AFrame(const vInt* frameId) {
  Op("ParaLine_AFrame").Arg(frameId).End();
}
void frameMifTracePass::ParaLine_ATbl(const vInt* tableId) {
  Op("ParaLine_ATbl").Arg(tableId).End();
}
void frameMifTracePass::ParaLine_End() {
  Op("ParaLine_End").End();
}
void frameMifTracePass::Font_FTag(const vString& tag) {
  Op("Font_FTag").Arg(tag).End();
}
void frameMifTracePass::Font_End() {
  Op("Font_End").End();
}
// Either pointer may be null independently of the other: a frame id of 3 without a unique prints
// 3, a tab and null, so the columns keep their places.
void frameMifTracePass::Frame_Unique(const vInt* frameId, const vInt* unique) {
  Op("Frame_Unique").Arg(frameId).Arg(unique).End();
}
void frameMifTracePass::Tbl_Unique(const vInt* tableId, const vInt* unique) {
  Op("Tbl_Unique").Arg(tableId).Arg(unique).End();
}
void frameMifTracePass::ImportObject_FileDI(const vString& path, const vInt* frameId,
                                            const vInt* unique) {
  Op("ImportObject_FileDI").Arg(path).Arg(frameId).Arg(unique).End();
}
void frameMifTracePass::Marker_End() {
  Op("Marker_End").End();
}
void frameMifTracePass::Unconditional() {
  Op("Unconditional").End();
}
void frameMifTracePass::BookComponent_FileName(const vString& name) {
  Op("BookComponent_FileName").Arg(name).End();
}
void frameMifTracePass::Conditional_End() {
  Op("Conditional_End").End();
}
void frameMifTracePass::XRef_SrcText(const vString& text) {
  Op("XRef_SrcText").Arg(text).End();
}
void frameMifTracePass::XRef_SrcFile(const vString& file) {
  Op("XRef_SrcFile").Arg(file).End();
}
void frameMifTracePass::XRef_End() {
  Op("XRef_End").End();
}
// A separate operation from XRef_End above. The names differ by one underscore, and the trace must
// keep them apart to show which of the two was called.
void frameMifTracePass::XRefEnd() {
  Op("XRefEnd").End();
}
void frameMifTracePass::TextFlow_End() {
  Op("TextFlow_End").End();
}
void frameMifTracePass::Tbl_Begin() {
  Op("Tbl_Begin").End();
}
void frameMifTracePass::Tbl_Tag(const vString& tag) {
  Op("Tbl_Tag").Arg(tag).End();
}
void frameMifTracePass::Tbl_NumColumns(const vInt* columns) {
  Op("Tbl_NumColumns").Arg(columns).End();
}
// The width arrives as text and is printed unconverted. A width of 1.0" comes out as "1.0\"", its
// inch mark escaped inside the quotes.
void frameMifTracePass::Tbl_ColumnWidth(const vString& width) {
  Op("Tbl_ColumnWidth").Arg(width).End();
}
void frameMifTracePass::TblTitle_Begin() {
  Op("TblTitle_Begin").End();
}
void frameMifTracePass::TblTitle_End() {
  Op("TblTitle_End").End();
}
void frameMifTracePass::TblRows_Begin(int group) {
  Op("TblRows_Begin").Arg(group).End();
}
void frameMifTracePass::TblRows_End() {
  Op("TblRows_End").End();
}
void frameMifTracePass::Row_Begin() {
  Op("Row_Begin").End();
}
void frameMifTracePass::Row_End() {
  Op("Row_End").End();
}
void frameMifTracePass::Cell_Begin() {
  Op("Cell_Begin").End();
}
void frameMifTracePass::Cell_Columns(const vInt* columns) {
  Op("Cell_Columns").Arg(columns).End();
}
void frameMifTracePass::Cell_Rows(const vInt* rows) {
  Op("Cell_Rows").Arg(rows).End();
}
void frameMifTracePass::Cell_End() {
  Op("Cell_End").End();
}
void frameMifTracePass::Tbl_End() {
  Op("Tbl_End").End();
}
void frameMifTracePass::FNote_Begin() {
  Op("FNote_Begin").End();
}
void frameMifTracePass::FNote_Id(const vInt* id) {
  Op("FNote_Id").Arg(id).End();
}
void frameMifTracePass::FNote_End() {
  Op("FNote_End").End();
}
void frameMifTracePass::ParaLine_FNote(const vInt* id) {
  Op("ParaLine_FNote").Arg(id).End();
}
void frameMifTracePass::ParaLine_Variable(const vString& name) {
  Op("ParaLine_Variable").Arg(name).End();
}
// Both texts are quoted, so a newline or a tab inside a definition appears as \n or \t and cannot
// break the line or add a column.
void frameMifTracePass::VariableFormat_Def(const vString& name, const vString& definition) {
  Op("VariableFormat_Def").Arg(name).Arg(definition).End();
}
void frameMifTracePass::SetStatement(int code) {
  Op("SetStatement").Arg(code).End();
}
void frameMifTracePass::SetPageType(int value) {
  Op("SetPageType").Arg(value).End();
}
void frameMifTracePass::SetPgfTag(const vString& tag) {
  Op("SetPgfTag").Arg(tag).End();
}
void frameMifTracePass::SetCatalogPgfTag(const vString& tag) {
  Op("SetCatalogPgfTag").Arg(tag).End();
}
void frameMifTracePass::SetPgfFontFamily(const vString& name) {
  Op("SetPgfFontFamily").Arg(name).End();
}
void frameMifTracePass::SetParaUnique(const vInt* unique) {
  Op("SetParaUnique").Arg(unique).End();
}
// Traced under its own name, apart from Para_End, so the output shows where each of the two calls
// falls.
void frameMifTracePass::EndPara() {
  Op("EndPara").End();
}
void frameMifTracePass::SetLineTextRect(const vInt* id) {
  Op("SetLineTextRect").Arg(id).End();
}
void frameMifTracePass::AfterString() {
  Op("AfterString").End();
}
void frameMifTracePass::AfterChar() {
  Op("AfterChar").End();
}
void frameMifTracePass::SetFontTag(const vString& tag) {
  Op("SetFontTag").Arg(tag).End();
}
void frameMifTracePass::SetFontFamily(const vString& name) {
  Op("SetFontFamily").Arg(name).End();
}
void frameMifTracePass::SetMarkerType(const vInt* type) {
  Op("SetMarkerType").Arg(type).End();
}
void frameMifTracePass::SetMarkerText(const vString& text) {
  Op("SetMarkerText").Arg(text).End();
}
void frameMifTracePass::SetMarkerUnique(const vInt* unique) {
  Op("SetMarkerUnique").Arg(unique).End();
}
void frameMifTracePass::SetConditionTag(const vString& tag) {
  Op("SetConditionTag").Arg(tag).End();
}
void frameMifTracePass::ClearConditionTag() {
  Op("ClearConditionTag").End();
}
void frameMifTracePass::SetXRefUnique(const vInt* unique) {
  Op("SetXRefUnique").Arg(unique).End();
}
void frameMifTracePass::SetFrameId(const vInt* id) {
  Op("SetFrameId").Arg(id).End();
}
void frameMifTracePass::SetTblId(const vInt* id) {
  Op("SetTblId").Arg(id).End();
}
void frameMifTracePass::NoteTextRect(const vInt* id) {
  Op("NoteTextRect").Arg(id).End();
}

void frameMifTracePass::ImportObject_Facet(const vString& name, const vInt* frameId,
                                           const vInt* unique) {
  // Starts the count afresh, otherwise a second facet's end line would include the first one's
  // bytes: 100 and then 50 would print as 100 and 150.
  facetBytes_ = 0;
  Op("ImportObject_Facet").Arg(name).Arg(frameId).Arg(unique).End();
}
void frameMifTracePass::ImportObject_FacetEnd() {
  // The cast selects the int overload of Arg. The count is left in place after printing; the next
  // facet's start clears it.
  Op("ImportObject_FacetEnd").Arg(static_cast<int>(facetBytes_)).End();
}
void frameMifTracePass::ImportObject_End(const vInt* frameId, const vInt* unique) {
  Op("ImportObject_End").Arg(frameId).Arg(unique).End();
}

// Writes no separator, since each Arg brings its own leading tab. A call without arguments
// therefore gives the bare name with no trailing tab.
frameMifTracePass& frameMifTracePass::Op(std::string_view name) {
  out_ << name;
  return *this;
}

// An empty string still prints as a pair of quotes, which keeps its column visible and distinct
// from a missing integer.
frameMifTracePass& frameMifTracePass::Arg(const vString& text) {
  out_ << '\t' << frameMifQuote(text.view());
  return *this;
}

// Tests the pointer before reading the value, so null is valid input here. The word null stays
// unquoted, which tells it from a string holding the same word and from a real 0.
frameMifTracePass& frameMifTracePass::Arg(const vInt* number) {
  out_ << '\t';
  if (number) {
    out_ << number->value();
  } else {
    out_ << "null";
  }
  return *this;
}

frameMifTracePass& frameMifTracePass::Arg(int number) {
  out_ << '\t' << number;
  return *this;
}

// A plain newline does not flush the stream, so when the lines reach their destination depends on
// the stream's own buffering.
void frameMifTracePass::End() {
  out_ << '\n';
}

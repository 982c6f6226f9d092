// frameMifTracePass: a pass that prints every call the parser makes on it, one line per call:
// the operation's name, then each argument after a tab (strings quoted and escaped, a missing
// integer as null); a facet's data calls are summed up in its end's line. miftrace runs it;
// parser tests compare its output.
#ifndef DOCWEAVE_MIF_FRAMEMIFTRACEPASS_H_
#define DOCWEAVE_MIF_FRAMEMIFTRACEPASS_H_

#include <ostream>
#include <string_view>

#include "mif/framePass.h"

// Records the parser's calls on a stream while doing no conversion of its own. The overrides take
// their arguments, print them through a small chain of private helpers and keep none of them; only
// facet data is handled silently, by adding to a running count. The stream is borrowed and the
// file is held as a member, so the stream must outlive the pass while the caller's file object
// need not.
class frameMifTracePass : public framePass {
 public:
  // Writes nothing itself; the first line appears with the first traced call.
  frameMifTracePass(const vFile& file, std::ostream& out) : file_(file), out_(out) {}

  const vFile& MifFile() override;
  void Pgf_End() override;
  void Para_PgfNumString(const vString& text) override;
  void Para_End() override;
  void ConditionCatalog_Condition(const vString& tag, int state) override;
  void ParaLine_String(const vString& text) override;
  void ParaLine_Char(int code, const vString& word) override;
  void ParaLine_AFrame(const vInt* frameId) override;
  void ParaLine_ATbl(const vInt* tableId) override;
  void ParaLine_End() override;
  void Font_FTag(const vString& tag) override;
  void Font_End() override;
  void Frame_Unique(const vInt* frameId, const vInt* unique) override;
  void Tbl_Unique(const vInt* tableId, const vInt* unique) override;
  void ImportObject_FileDI(const vString& path, const vInt* frameId, const vInt* unique) override;
  void Marker_End() override;
  void Unconditional() override;
  void BookComponent_FileName(const vString& name) override;
  void Conditional_End() override;
  void XRef_SrcText(const vString& text) override;
  void XRef_SrcFile(const vString& file) override;
  void XRef_End() override;
  void XRefEnd() override;
  void TextFlow_End() override;
  void Tbl_Begin() override;
  void Tbl_Tag(const vString& tag) override;
  void Tbl_NumColumns(const vInt* columns) override;
  void Tbl_ColumnWidth(const vString& width) override;
  void TblTitle_Begin() override;
  void TblTitle_End() override;
  void TblRows_Begin(int group) override;
  void TblRows_End() override;
  void Row_Begin() override;
  void Row_End() override;
  void Cell_Begin() override;
  void Cell_Columns(const vInt* columns) override;
  void Cell_Rows(const vInt* rows) override;
  void Cell_End() override;
  void Tbl_End() override;
  void FNote_Begin() override;
  void FNote_Id(const vInt* id) override;
  void FNote_End() override;
  void ParaLine_FNote(const vInt* id) override;
  void ParaLine_Variable(const vString& name) override;
  void VariableFormat_Def(const vString& name, const vString& definition) override;

  // The override keyword matters for this whole list: if a signature drifts from the base class,
  // the build fails instead of the call silently missing the trace.
  void SetStatement(int code) override;
  void SetPageType(int value) override;
  void SetPgfTag(const vString& tag) override;
  void SetCatalogPgfTag(const vString& tag) override;
  void SetPgfFontFamily(const vString& name) override;
  void SetParaUnique(const vInt* unique) override;
  void EndPara() override;
  void SetLineTextRect(const vInt* id) override;
  void AfterString() override;
  void AfterChar() override;
  void SetFontTag(const vString& tag) override;
  void SetFontFamily(const vString& name) override;
  void SetMarkerType(const vInt* type) override;
  void SetMarkerText(const vString& text) override;
  void SetMarkerUnique(const vInt* unique) override;
  void SetConditionTag(const vString& tag) override;
  void ClearConditionTag() override;
  void SetXRefUnique(const vInt* unique) override;
  void SetFrameId(const vInt* id) override;
  void SetTblId(const vInt* id) override;
  void NoteTextRect(const vInt* id) override;

  // Facets: the data's bytes are counted, and the count is printed with the facet's end.
  void ImportObject_Facet(const vString& name, const vInt* frameId, const vInt* unique) override;
  // Prints nothing, so the trace does not depend on how the data is cut up: pieces of 4096, 4096
  // and 100 bytes give the same 8292 as one single piece.
  void ImportObject_FacetData(std::string_view bytes) override { facetBytes_ += bytes.size(); }
  void ImportObject_FacetEnd() override;
  void ImportObject_End(const vInt* frameId, const vInt* unique) override;

 private:
  // A line is built as Op, then any Args, then End. Leaving out End would run the next call's name
  // onto the same line.
  frameMifTracePass& Op(std::string_view name);
  frameMifTracePass& Arg(const vString& text);
  // Takes the pointer itself, not the number behind it, so that a missing integer can be shown.
  // Passing a dereferenced value would lose that case.
  frameMifTracePass& Arg(const vInt* number);
  frameMifTracePass& Arg(int number);
  void End();

  // Held by value, since MifFile hands out a reference to it.
  vFile file_;
  std::ostream& out_;
  // Bytes seen since the latest facet began; it is meaningful between a facet's start and its end
  // line.
  std::size_t facetBytes_ = 0;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFTRACEPASS_H_

// framePass: what the statement parser frameMif calls while it reads a MIF file. The scan and
// convert passes derive from it. The parser hands over argument values only for the duration of
// the call: strings without their quotes, integers as a vInt or null (nullptr) when the statement
// had none, values as their value code.
#ifndef DOCWEAVE_MIF_FRAMEPASS_H_
#define DOCWEAVE_MIF_FRAMEPASS_H_

#include <cstdint>
#include <string_view>

#include "mif/frameMifFormat.h"
#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vString.h"

// The row groups of a table, as TblRows_Begin reports them.
enum frameRowGroup : int { frameRowsHeading = 1, frameRowsBody = 2, frameRowsFooting = 3 };

class framePass {
 public:
  virtual ~framePass();

  // Callbacks, in this order. Each is called once per statement as noted; a pass overrides the
  // ones it uses, the others do nothing. Only the file to parse has no default.
  virtual const vFile& MifFile() = 0;  // the file to parse; asked at the start of ScanMIF
  virtual void Pgf_End() {}            // after a Pgf, in PgfCatalog or in a Para
  // After each Pgf of the PgfCatalog (after its Pgf_End) and each Font of the FontCatalog (after
  // its Font_End): the format's properties.
  virtual void PgfCatalog_Format(const frameMifFormat& /*format*/) {}
  virtual void FontCatalog_Format(const frameMifFormat& /*format*/) {}
  virtual void Para_PgfNumString(const vString& text) {}  // PgfNumString directly in a Para
  virtual void Para_End() {}                              // after a Para, before EndPara
  // After each Condition: its CTag and CState (4, CShown, when absent; 0 for an unknown word).
  virtual void ConditionCatalog_Condition(const vString& tag, int state) {}
  virtual void ParaLine_String(const vString& text) {}
  // Char in a ParaLine: the value code and the word as read (0 and empty for an unknown word).
  virtual void ParaLine_Char(int code, const vString& word) {}
  virtual void ParaLine_AFrame(const vInt* frameId) {}
  virtual void ParaLine_ATbl(const vInt* tableId) {}
  virtual void ParaLine_End() {}
  virtual void Font_FTag(const vString& tag) {}
  virtual void Font_End() {}  // after a Font in a ParaLine, a FontCatalog or an FNote
  // Unique in a Frame, with the last ID read in that Frame (null if none yet).
  virtual void Frame_Unique(const vInt* frameId, const vInt* unique) {}
  // Unique in a Tbl, with the last TblID read in that Tbl.
  virtual void Tbl_Unique(const vInt* tableId, const vInt* unique) {}
  // ImportObFileDI in an ImportObject, with the enclosing Frame's ID and Unique read so far.
  virtual void ImportObject_FileDI(const vString& path, const vInt* frameId, const vInt* unique) {}
  virtual void Marker_End() {}
  // A TextLine of a Frame, its Strings joined, with the enclosing Frame's ID read so far.
  virtual void Frame_TextLine(const vInt* /*frameId*/, const vString& /*text*/) {}
  virtual void Unconditional() {}  // Unconditional in a ParaLine or a Row
  virtual void BookComponent_FileName(const vString& name) {}
  virtual void BookComponent_DeriveType() {}  // the component is generated (contents, index)
  virtual void Conditional_End() {}
  virtual void XRef_Name(const vString& /*name*/) {}  // the XRefName of an XRef, before its source
  virtual void XRef_SrcText(const vString& text) {}
  virtual void XRef_SrcFile(const vString& file) {}
  virtual void XRef_End() {}
  virtual void XRefEnd() {}                                   // XRefEnd in a ParaLine
  virtual void TextFlow_Tag(const vString& /*tag*/) {}        // TFTag of a TextFlow
  virtual void TextFlow_AutoConnect(bool /*autoConnect*/) {}  // TFAutoConnect of a TextFlow
  virtual void TextFlow_End() {}
  // BRect of a TextRect (left, top, width, height), after the ID it follows.
  virtual void TextRect_BRect(double /*left*/, double /*top*/, double /*width*/,
                              double /*height*/) {}

  // ---- Tables, footnotes and variables. Each does nothing unless a pass overrides it.
  // A Tbl of Tbls: Tbl_Begin, then its statements as read (TblID through SetTblId, Unique
  // through Tbl_Unique), then Tbl_End. The paragraphs of the title and of each cell come through
  // the paragraph callbacks above, between TblTitle_Begin/_End and Cell_Begin/_End; rows come in
  // groups (frameRowGroup) between TblRows_Begin and TblRows_End.
  virtual void Tbl_Begin() {}
  virtual void Tbl_Tag(const vString& /*tag*/) {}            // TblTag (of its TblFormat)
  virtual void Tbl_NumColumns(const vInt* /*columns*/) {}    // TblNumColumns
  virtual void Tbl_ColumnWidth(const vString& /*width*/) {}  // each TblColumnWidth, its number
  virtual void TblTitle_Begin() {}
  virtual void TblTitle_End() {}
  virtual void TblRows_Begin(int /*group*/) {}
  virtual void TblRows_End() {}
  virtual void Row_Begin() {}
  virtual void Row_End() {}
  virtual void Cell_Begin() {}
  virtual void Cell_Columns(const vInt* /*columns*/) {}  // CellColumns: columns it straddles
  virtual void Cell_Rows(const vInt* /*rows*/) {}        // CellRows: rows it straddles
  virtual void Cell_End() {}
  virtual void Tbl_End() {}
  // An FNote of a Notes statement, the text of one footnote: FNote_Begin, its ID, its
  // paragraphs through the paragraph callbacks, FNote_End.
  virtual void FNote_Begin() {}
  virtual void FNote_Id(const vInt* /*id*/) {}
  virtual void FNote_End() {}
  virtual void ParaLine_FNote(const vInt* /*id*/) {}  // FNote in a ParaLine: a note's reference
  // After a Variable in a ParaLine: its VariableName (empty when it had none).
  virtual void ParaLine_Variable(const vString& /*name*/) {}
  // After each VariableFormat of VariableFormats: its VariableName and VariableDef.
  virtual void VariableFormat_Def(const vString& /*name*/, const vString& /*definition*/) {}
  // After each XRefFormat of XRefFormats: its XRefName and XRefDef.
  virtual void XRefFormat_Def(const vString& /*name*/, const vString& /*definition*/) {}

  // Parse context: where the parser is. The pass framework records it; by default nothing is
  // recorded.
  virtual void SetStatement(int code);  // every token read at document or book level
  virtual void SetPageType(int value);
  virtual void SetPgfTag(const vString& tag);         // PgfTag in a Para
  virtual void SetCatalogPgfTag(const vString& tag);  // PgfTag in a Pgf
  virtual void SetPgfFontFamily(const vString& name);
  virtual void SetParaUnique(const vInt* unique);
  virtual void EndPara();  // after Para_End
  virtual void SetLineTextRect(const vInt* id);
  virtual void AfterString();                   // after ParaLine_String
  virtual void AfterChar();                     // after ParaLine_Char
  virtual void SetFontTag(const vString& tag);  // after Font_FTag
  virtual void SetFontFamily(const vString& name);
  virtual void SetMarkerType(const vInt* type);
  virtual void SetMarkerText(const vString& text);
  virtual void SetMarkerUnique(const vInt* unique);
  virtual void SetConditionTag(const vString& tag);  // InCondition
  virtual void ClearConditionTag();                  // after Unconditional
  virtual void SetXRefUnique(const vInt* unique);
  virtual void SetFrameId(const vInt* id);
  virtual void SetTblId(const vInt* id);
  virtual void NoteTextRect(const vInt* id);  // ID of a TextRect in a Page or a Frame

  // ---- Embedded graphics: the facets of an ImportObject. Each does nothing unless a pass
  // overrides it.
  // A facet begins: its name as written after "=" ("GIF", "FrameImage", "EPSI", ...), with the
  // enclosing Frame's ID and Unique read so far.
  virtual void ImportObject_Facet(const vString&, const vInt*, const vInt*) {}
  // The next bytes of the facet's file, decoded from its data lines; valid for the call only.
  virtual void ImportObject_FacetData(std::string_view) {}
  // The facet's data has ended (at the next facet or at "=EndInset").
  virtual void ImportObject_FacetEnd() {}
  // After an ImportObject, with the enclosing Frame's ID and Unique read so far.
  virtual void ImportObject_End(const vInt*, const vInt*) {}

  // The line of the token the parser read last: where the text being handed over stands. Kept
  // by the parser; after a parse, the line of its last token.
  std::uint32_t TokenLine() const { return tokenLine_; }

 private:
  friend class frameMif;
  std::uint32_t tokenLine_ = 0;
};

#endif  // DOCWEAVE_MIF_FRAMEPASS_H_

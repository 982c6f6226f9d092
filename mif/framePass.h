// framePass: what the statement parser frameMif calls while it reads a MIF file. The scan and
// convert passes derive from it. The parser hands over argument values only for the duration of
// the call: strings without their quotes, integers as a vInt or null (nullptr) when the statement
// had none, values as their value code.
#ifndef DOCWEAVE_MIF_FRAMEPASS_H_
#define DOCWEAVE_MIF_FRAMEPASS_H_

#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vString.h"

class framePass {
 public:
  virtual ~framePass();

  // Callbacks, in this order. Each is called once per statement as noted.
  virtual const vFile& MifFile() = 0;  // the file to parse; asked at the start of ScanMIF
  virtual void Pgf_End() = 0;          // after a Pgf, in PgfCatalog or in a Para
  virtual void Para_PgfNumString(const vString& text) = 0;  // PgfNumString directly in a Para
  virtual void Para_End() = 0;                              // after a Para, before EndPara
  // After each Condition: its CTag and CState (4, CShown, when absent; 0 for an unknown word).
  virtual void ConditionCatalog_Condition(const vString& tag, int state) = 0;
  virtual void ParaLine_String(const vString& text) = 0;
  // Char in a ParaLine: the value code and the word as read (0 and empty for an unknown word).
  virtual void ParaLine_Char(int code, const vString& word) = 0;
  virtual void ParaLine_AFrame(const vInt* frameId) = 0;
  virtual void ParaLine_ATbl(const vInt* tableId) = 0;
  virtual void ParaLine_End() = 0;
  virtual void Font_FTag(const vString& tag) = 0;
  virtual void Font_End() = 0;  // after a Font in a ParaLine, a FontCatalog or an FNote
  // Unique in a Frame, with the last ID read in that Frame (null if none yet).
  virtual void Frame_Unique(const vInt* frameId, const vInt* unique) = 0;
  // Unique in a Tbl, with the last TblID read in that Tbl.
  virtual void Tbl_Unique(const vInt* tableId, const vInt* unique) = 0;
  // ImportObFileDI in an ImportObject, with the enclosing Frame's ID and Unique read so far.
  virtual void ImportObject_FileDI(const vString& path, const vInt* frameId,
                                   const vInt* unique) = 0;
  virtual void Marker_End() = 0;
  virtual void Unconditional() = 0;  // Unconditional in a ParaLine or a Row
  virtual void BookComponent_FileName(const vString& name) = 0;
  virtual void Conditional_End() = 0;
  virtual void XRef_SrcText(const vString& text) = 0;
  virtual void XRef_SrcFile(const vString& file) = 0;
  virtual void XRef_End() = 0;
  virtual void XRefEnd() = 0;  // XRefEnd in a ParaLine
  virtual void TextFlow_End() = 0;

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
};

#endif  // DOCWEAVE_MIF_FRAMEPASS_H_

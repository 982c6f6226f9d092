// frameMifscan: the scanner that feeds the statement parser frameMif. It recognises only the
// statements the scan and convert passes need, each only where they expect it, and discards the
// rest of the file (unknown statements are skipped whole).
#ifndef DOCWEAVE_MIF_FRAMEMIFSCAN_H_
#define DOCWEAVE_MIF_FRAMEMIFSCAN_H_

#include <cstddef>
#include <string>

#include "mif/frameMifScanner.h"

// Token codes: the end of input, the argument lexemes, the end of a compound statement, and one
// code per statement keyword.
enum frameMifscanToken : int {
  t_MIFEOF = 0,
  t_MIFNUMBER = 1,
  t_MIFFIXED = 2,
  t_MIFSTRING = 3,
  t_MIFEND = 4,
  mif_MIFFile = 7,
  mif_ConditionCatalog = 8,
  mif_Condition = 9,
  mif_CTag = 10,
  mif_CState = 11,
  mif_Conditional = 12,
  mif_InCondition = 13,
  mif_Unconditional = 14,
  mif_PgfCatalog = 15,
  mif_Pgf = 16,
  mif_PgfTag = 17,
  mif_PgfAlignment = 18,
  mif_PgfFont = 19,
  mif_PgfAutoNum = 20,
  mif_PgfCellAlignment = 21,
  mif_TextFlow = 22,
  mif_TFTag = 23,
  mif_Notes = 24,
  mif_FNote = 25,
  mif_Para = 26,
  mif_PgfNumString = 27,
  mif_PgfEndCond = 28,
  mif_PgfCondFullPgf = 29,
  mif_ParaLine = 30,
  mif_TextRectID = 31,
  mif_String = 32,
  mif_Char = 33,
  mif_ATbl = 34,
  mif_AFrame = 35,
  mif_Marker = 36,
  mif_MType = 37,
  mif_MText = 38,
  mif_Variable = 39,
  mif_XRef = 40,
  mif_XRefSrcText = 41,
  mif_XRefSrcFile = 42,
  mif_XRefEnd = 43,
  mif_FontCatalog = 44,
  mif_Font = 45,
  mif_FTag = 46,
  mif_FFamily = 47,
  mif_FAngle = 48,
  mif_FWeight = 49,
  mif_FUnderline = 50,
  mif_FDoubleUnderline = 51,
  mif_FNumericUnderline = 52,
  mif_FUnderlining = 53,
  mif_FSupScript = 54,
  mif_FSubScript = 55,
  mif_FPosition = 56,
  mif_FCase = 57,
  mif_Tbls = 58,
  mif_Tbl = 59,
  mif_TblID = 60,
  mif_TblNumColumns = 61,
  mif_TblTitleContent = 62,
  mif_TblH = 63,
  mif_TblBody = 64,
  mif_TblF = 65,
  mif_Row = 66,
  mif_Cell = 67,
  mif_CellColumns = 68,
  mif_CellRows = 69,
  mif_CellContent = 70,
  mif_AFrames = 71,
  mif_Frame = 72,
  mif_ID = 73,
  mif_Tag = 75,
  mif_ImportObject = 76,
  mif_ImportObFile = 77,
  mif_ImportObFileDI = 78,
  mif_FacetFrameImage = 79,
  mif_FacetGIF = 80,
  mif_FacetOther = 81,
  mif_FacetBackslashes = 82,
  mif_FacetHex = 83,
  mif_FacetData = 84,
  mif_EndInset = 85,
  mif_Document = 86,
  mif_FNoteStartNum = 87,
  mif_DFNoteTag = 88,
  mif_DFNoteNumStyle = 89,
  mif_DFNoteLabels = 90,
  mif_DFNoteAnchorPos = 91,
  mif_DFNoteNumberPos = 92,
  mif_DFNoteAnchorPrefix = 93,
  mif_DFNoteAnchorSuffix = 94,
  mif_DFNoteNumberPrefix = 95,
  mif_DFNoteNumberSuffix = 96,
  mif_DTblFNoteTag = 97,
  mif_DTblFNoteNumStyle = 98,
  mif_DTblFNoteLabels = 99,
  mif_DTblFNoteAnchorPos = 100,
  mif_DTblFNoteNumberPos = 101,
  mif_DTblFNoteAnchorPrefix = 102,
  mif_DTblFNoteAnchorSuffix = 103,
  mif_DTblFNoteNumberPrefix = 104,
  mif_DTblFNoteNumberSuffix = 105,
  mif_BookComponent = 106,
  mif_FileName = 107,
  mif_FileNameSuffix = 108,
  mif_DeriveType = 109,
  mif_DeriveTag = 110,
  mif_PgfNumbering = 111,
  mif_InitialAutoNums = 112,
  mif_AutoNumSeries = 113,
  mif_FlowTag = 114,
  mif_Series = 115,
  mif_NumCounter = 116,
  mif_VariableFormats = 117,
  mif_VariableFormat = 118,
  mif_VariableName = 119,
  mif_VariableDef = 120,
  mif_Page = 121,
  mif_PageType = 122,
  mif_TextRect = 123,
  mif_Book = 124,
  mif_Unique = 125,
};

// Value codes, returned after a value statement (a code space of their own).
enum frameMifscanValue : int {
  mifv_No = 1,
  mifv_Yes = 2,
  mifv_CHidden = 3,
  mifv_CShown = 4,
  mifv_SoftHyphen = 61,
  mifv_BodyPage = 56,
};

// The process-wide frameMifscan scanner.
frameMifScanner& frameMifscan();

int frameMifscan_BeginFile(const std::string& path);
void frameMifscan_CloseFile();
void frameMifscan_BeginScanner();
void frameMifscan_CloseScanner();
int frameMifscan_GetToken();
// Copies the last token's text into `out` (which holds any length) and returns its length.
std::size_t frameMifscan_GetWord(std::string& out);

#endif  // DOCWEAVE_MIF_FRAMEMIFSCAN_H_

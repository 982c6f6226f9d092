// frameMifPrepscan: the scanner of the page preparation filter: pages and their
// text rectangles, anchored frames, tables and the paragraphs that reference them.
// Like every filter scanner it copies what it does not return as an argument into the
// pass-through buffer, so that buffer plus argument texts, in token order, are the input.
#ifndef DOCWEAVE_MIF_FRAMEMIFPREPSCAN_H_
#define DOCWEAVE_MIF_FRAMEMIFPREPSCAN_H_

#include <cstddef>
#include <string>

#include "mif/frameMifScanner.h"

// Token codes: 0 end of input, 1 pass-through buffer full, 2 integer, 4 value follows, 5 string,
// 6 end of a compound statement, and the statement keywords.
enum frameMifPrepscanToken : int {
  prep_EOF = 0,
  prep_PASSTHRU = 1,
  prep_NUMBER = 2,
  prep_VALUE = 4,
  prep_STRING = 5,
  prep_END = 6,
  prep_Document = 10,
  prep_DPageSize = 11,
  prep_AFrames = 12,
  prep_Tbls = 13,
  prep_Tbl = 14,
  prep_TblID = 15,
  prep_TblTitleContent = 16,
  prep_TblH = 17,
  prep_TblBody = 18,
  prep_TblF = 19,
  prep_Row = 20,
  prep_Cell = 21,
  prep_CellContent = 22,
  prep_Notes = 23,
  prep_FNote = 24,
  prep_Page = 25,
  prep_PageType = 26,
  prep_Frame = 27,
  prep_TextRect = 28,
  prep_ID = 29,
  prep_TextFlow = 30,
  prep_Para = 31,
  prep_PgfNumString = 32,
  prep_ParaLine = 33,
  prep_TextRectID = 34,
  prep_AFrame = 35,
  prep_ATbl = 36,
};

// The process-wide frameMifPrepscan scanner.
frameMifScanner& frameMifPrepscan();

int frameMifPrepscan_BeginFile(const std::string& path);
void frameMifPrepscan_CloseFile();
void frameMifPrepscan_BeginScanner();
void frameMifPrepscan_CloseScanner();
int frameMifPrepscan_GetToken();
// Copies the last token's text into `out` (which holds any length) and returns its length.
std::size_t frameMifPrepscan_GetWord(std::string& out);
// The text copied through so far; the reader writes it out and empties it.
std::string& frameMifPrepscan_PassThru();

#endif  // DOCWEAVE_MIF_FRAMEMIFPREPSCAN_H_

// frameMifPassscan: the scanner of the table and frame extraction filter: anchored
// frames, tables and the text flows that anchor them.
// Like every filter scanner it copies what it does not return as an argument into the
// pass-through buffer, so that buffer plus argument texts, in token order, are the input.
#ifndef DOCWEAVE_MIF_FRAMEMIFPASSSCAN_H_
#define DOCWEAVE_MIF_FRAMEMIFPASSSCAN_H_

#include <cstddef>
#include <string>

#include "mif/frameMifScanner.h"

// Token codes: 0 end of input, 1 pass-through buffer full, 2 integer, 4 value follows, 5 string,
// 6 end of a compound statement, and the statement keywords.
enum frameMifPassscanToken : int {
  pass_EOF = 0,
  pass_PASSTHRU = 1,
  pass_NUMBER = 2,
  pass_VALUE = 4,
  pass_STRING = 5,
  pass_END = 6,
  pass_AFrames = 10,
  pass_Frame = 11,
  pass_ID = 12,
  pass_AnchorAlign = 13,
  pass_FrameType = 14,
  pass_Tbls = 15,
  pass_Tbl = 16,
  pass_TblID = 17,
  pass_TblFormat = 18,
  pass_TblAlignment = 19,
  pass_TblPlacement = 20,
  pass_TblNumColumns = 21,
  pass_TextFlow = 22,
  pass_Para = 23,
  pass_ParaLine = 24,
  pass_TextRectID = 25,
};

// The process-wide frameMifPassscan scanner.
frameMifScanner& frameMifPassscan();

int frameMifPassscan_BeginFile(const std::string& path);
void frameMifPassscan_CloseFile();
void frameMifPassscan_BeginScanner();
void frameMifPassscan_CloseScanner();
int frameMifPassscan_GetToken();
// Copies the last token's text into `out` (which holds any length) and returns its length.
std::size_t frameMifPassscan_GetWord(std::string& out);
// The text copied through so far; the reader writes it out and empties it.
std::string& frameMifPassscan_PassThru();

#endif  // DOCWEAVE_MIF_FRAMEMIFPASSSCAN_H_

// frameMifCondscan: the scanner of the conditional-text filter: the document's
// condition display setting and the condition catalog.
// Like every filter scanner it copies what it does not return as an argument into the
// pass-through buffer, so that buffer plus argument texts, in token order, are the input.
#ifndef DOCWEAVE_MIF_FRAMEMIFCONDSCAN_H_
#define DOCWEAVE_MIF_FRAMEMIFCONDSCAN_H_

#include <cstddef>
#include <string>

#include "mif/frameMifScanner.h"

// Token codes: 0 end of input, 1 pass-through buffer full, 2 integer, 4 value follows, 5 string,
// 6 end of a compound statement, and the statement keywords.
enum frameMifCondscanToken : int {
  cond_EOF = 0,
  cond_PASSTHRU = 1,
  cond_NUMBER = 2,
  cond_VALUE = 4,
  cond_STRING = 5,
  cond_END = 6,
  cond_Document = 10,
  cond_DShowAllConditions = 11,
  cond_ConditionCatalog = 12,
  cond_Condition = 13,
  cond_CTag = 14,
  cond_CState = 15,
};

// The process-wide frameMifCondscan scanner.
frameMifScanner& frameMifCondscan();

int frameMifCondscan_BeginFile(const std::string& path);
void frameMifCondscan_CloseFile();
void frameMifCondscan_BeginScanner();
void frameMifCondscan_CloseScanner();
int frameMifCondscan_GetToken();
// Copies the last token's text into `out` (which holds any length) and returns its length.
std::size_t frameMifCondscan_GetWord(std::string& out);
// The text copied through so far; the reader writes it out and empties it.
std::string& frameMifCondscan_PassThru();

#endif  // DOCWEAVE_MIF_FRAMEMIFCONDSCAN_H_

// Diagnostic views of a scanner's output, for miftrace and the tests: the token list, and the
// filter echo (what a filter that changes nothing writes), which must reproduce the input exactly.
#ifndef DOCWEAVE_MIF_FRAMEMIFTOKENDUMP_H_
#define DOCWEAVE_MIF_FRAMEMIFTOKENDUMP_H_

#include <ostream>
#include <string>
#include <string_view>

class frameMifScanner;

// `text` in double quotes with \\, \", \t, \n, \r and \xHH (other bytes below 0x20) escaped.
std::string frameMifQuote(std::string_view text);

// Scans the scanner's current input to its end, one line per token: line, column, code and the
// quoted token text, separated by tabs; for code 1 of a filter scanner the pass-through buffer's
// length instead of the text (the buffer is then emptied).
void frameMifDumpTokens(frameMifScanner& scanner, std::ostream& out);

// Scans a filter scanner's current input to its end, writing the pass-through buffer at every
// token, then the text of every token the scanner did not copy.
void frameMifEcho(frameMifScanner& scanner, std::ostream& out);

#endif  // DOCWEAVE_MIF_FRAMEMIFTOKENDUMP_H_

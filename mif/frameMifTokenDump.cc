// Token list and filter echo.
#include "mif/frameMifTokenDump.h"

#include <cstdio>

#include "mif/frameMifScanner.h"

// Renders a scanner's tokens as text, either as a table or as the bytes left after filtering. Both
// loops pull tokens until code 0 arrives with the scanner at its end, and both empty the scanner's
// pass-through buffer as they go, so one input serves one loop.
std::string frameMifQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    // Unsigned, because where char is signed a byte such as 0xE9 would be negative, pass the test
    // for values below 0x20 and be escaped.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

void frameMifDumpTokens(frameMifScanner& scanner, std::ostream& out) {
  bool filter = scanner.Rules().filter;
  for (;;) {
    int code = scanner.GetToken();
    out << scanner.TokenLine() << '\t' << scanner.TokenColumn() << '\t' << code << '\t';
    if (filter && code == kMifBufferFull && !scanner.ValueWord()) {
      out << scanner.PassThru().size() << '\n';
      scanner.PassThru().clear();
    } else {
      out << frameMifQuote(scanner.TokenText()) << '\n';
    }
    if (code == 0 && scanner.AtEnd()) break;
  }
  scanner.PassThru().clear();
}

void frameMifEcho(frameMifScanner& scanner, std::ostream& out) {
  for (;;) {
    int code = scanner.GetToken();
    std::string& buffer = scanner.PassThru();
    // Buffered bytes go out before the token's own text, and before the end test, so that bytes
    // gathered ahead of the end are still written.
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
    if (code == 0 && scanner.AtEnd()) break;
    if ((code != kMifBufferFull || scanner.ValueWord()) && !scanner.TokenCopied()) {
      std::string_view text = scanner.TokenText();
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
  }
}

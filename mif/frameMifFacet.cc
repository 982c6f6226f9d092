// Decoding the data lines of a facet into the bytes of the file it holds.
#include "mif/frameMifFacet.h"

namespace {

// Rebuilds a facet's bytes from the scanner's tokens, one at a time. Switch tokens flip between
// plain text and hexadecimal, and the decoder's fields carry an unfinished pair or escape into the
// next token, so tokens must arrive in file order.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void frameMifFacetDecoder::Add(Token kind, std::string_view text, std::string* out) {
  // Any token uses up the first position, even a switch, so "%v" after one is data.
  bool first = first_;
  first_ = false;
  if (kind == Token::kHexSwitch) {
    hex_ = !hex_;
    nibble_ = -1;
    escape_ = false;
    return;
  }
  if (kind == Token::kBackslashes) {
    escape_ = false;
    out->push_back('\\');
    return;
  }
  if (first && text == "%v") return;
  if (hex_) {
    // Anything but digits (a stray blank, say) separates nothing and is no data.
    for (char c : text) {
      int v = HexValue(c);
      if (v < 0) continue;
      if (nibble_ < 0) {
        nibble_ = v;
      } else {
        // The digits 8 and 9 give 8 << 4 | 9, the byte 0x89.
        out->push_back(static_cast<char>(nibble_ << 4 | v));
        nibble_ = -1;
      }
    }
    return;
  }
  std::size_t i = 0;
  // After a lone backslash, "nb" becomes a line feed and "b"; letters other than r, n and t stand
  // for themselves.
  if (escape_ && !text.empty()) {
    escape_ = false;
    char c = text[0];
    out->push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c);
    i = 1;
  }
  if (text.size() - i == 1 && text[i] == '\\') {
    escape_ = true;
    return;
  }
  out->append(text.substr(i));
}

std::string_view frameMifFacetName(std::string_view token) {
  if (!token.empty() && token.front() == '=') token.remove_prefix(1);
  std::size_t end = 0;
  while (end < token.size() && token[end] != ' ' && token[end] != '\t' && token[end] != '\n' &&
         token[end] != '\r')
    ++end;
  return token.substr(0, end);
}

// Decoding and replacing the characters an HTML page may not hold.
#include "passes/frameHtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Codes 0x7F to 0x9F of each font, as Unicode (0: no character). Only this range needs a table:
// it is where a font code written as a character of the same number lands on a control.
using Range = std::array<char32_t, 33>;

constexpr Range kFrameRoman = {
    0x00AD, 0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2,
    0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE,
    0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC};
// The Symbol font has no glyphs in this range.
constexpr Range kSymbol = {};
// Parenthesis and bracket ornaments.
constexpr Range kZapfDingbats = {0,      0x2768, 0x2769, 0x276A, 0x276B, 0x276C, 0x276D, 0x276E,
                                 0x276F, 0x2770, 0x2771, 0x2772, 0x2773, 0x2774, 0x2775};
constexpr Range kWingdings = {
    0x25AF,  0x1F10B, 0x2780,  0x2781,  0x2782,  0x2783,  0x2784,  0x2785,  0x2786,
    0x2787,  0x2788,  0x2789,  0x1F10C, 0x278A,  0x278B,  0x278C,  0x278D,  0x278E,
    0x278F,  0x2790,  0x2791,  0x2792,  0x2793,  0x1F662, 0x1F660, 0x1F661, 0x1F663,
    0x1F65E, 0x1F65C, 0x1F65D, 0x1F65F, 0x2219,  0x2022};
constexpr Range kWebdings = {
    0,       0x1F6B9, 0x1F6BA, 0x1F6C9, 0x1F6CA, 0x1F6BC, 0x1F47D, 0x1F3CB, 0x26F7,
    0x1F3C2, 0x1F3CC, 0x1F3CA, 0x1F3C4, 0x1F3CD, 0x1F3CE, 0x1F698, 0x1F5E0, 0x1F6E2,
    0x1F4B0, 0x1F3F7, 0x1F4B3, 0x1F46A, 0x1F5E1, 0x1F5E2, 0x1F5E3, 0x272F,  0x1F584,
    0x1F585, 0x1F583, 0x1F586, 0x1F5B9, 0x1F5BA, 0x1F5BB};

// The font name in lower case without blanks, hyphens or a foundry prefix ("ITC").
std::string Key(std::string_view font) {
  std::string key;
  for (char c : font) {
    if (c == ' ' || c == '-' || c == '_') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (key.starts_with("itc")) key.erase(0, 3);
  return key;
}

const Range& TableOf(std::string_view font) {
  const std::string key = Key(font);
  if (key == "symbol") return kSymbol;
  if (key.starts_with("zapfdingbats")) return kZapfDingbats;
  if (key == "wingdings") return kWingdings;
  if (key == "webdings") return kWebdings;
  return kFrameRoman;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at s[i]; its length in `len`, or -1 for a byte that starts no
// valid character (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF).
long Decode(std::string_view s, std::size_t i, std::size_t* len) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  *len = 1;
  if (c < 0x80) return c;
  std::size_t n;
  char32_t v, min;
  if ((c & 0xE0) == 0xC0) {
    n = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + n > s.size()) return -1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return -1;
    v = (v << 6) | (b(k) & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return -1;
  *len = n;
  return static_cast<long>(v);
}

bool Forbidden(char32_t c) {
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  if (c >= 0x7F && c <= 0x9F) return true;
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;
  return (c & 0xFFFE) == 0xFFFE;
}

bool Plain(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x20 && b < 0x7F) || b == '\n' || b == '\r' || b == '\t';
}

// The bytes among the sixteen at `p` that are not Plain, as a mask (bit i: p[i]). Printable
// ASCII with its line ends is nearly all of a page.
unsigned NotPlain(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // As signed bytes, printable ASCII lies above 0x1F and below 0x7F; bytes of 0x80 and more
  // are negative.
  __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
  for (char end : {'\n', '\r', '\t'})
    plain = _mm_or_si128(plain, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(end)));
  return ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFF;
#else
  unsigned mask = 0;
  for (int i = 0; i < 16; ++i)
    if (!Plain(p[i])) mask |= 1u << i;
  return mask;
#endif
}

std::string Hex(unsigned v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 15];
  return out;
}

}  // namespace

char32_t frameFontCharacter(std::string_view font, unsigned code) {
  if (code < 0x7F || code > 0x9F) return 0;
  return TableOf(font)[code - 0x7F];
}

namespace {

// How many bytes at the start of `s` a page may hold as they are.
std::size_t FitLength(std::string_view s) {
  std::size_t i = 0;
  // Most text is printable ASCII or valid UTF-8 of allowed characters: leave it untouched.
  while (i < s.size()) {
    if (s.size() >= 16) {
      // The sixteen bytes from `i`, or the last sixteen of the text (of which those before `i`
      // are known fit already).
      const std::size_t from = std::min(i, s.size() - 16);
      const unsigned other = NotPlain(s.data() + from) >> (i - from);
      if (other == 0) {
        i = from + 16;
        continue;
      }
      i += static_cast<std::size_t>(__builtin_ctz(other));
    } else if (Plain(s[i])) {
      ++i;
      continue;
    }
    std::size_t len;
    const long c = Decode(s, i, &len);
    if (c < 0 || Forbidden(static_cast<char32_t>(c))) break;
    i += len;
  }
  return i;
}

// `s` with what a page may not hold replaced, from `i`, its first unfit byte, on.
std::string Replaced(std::string_view s, std::size_t i, bool decode, std::string_view font,
                     std::uint32_t line, frameHtmlTextReport& report) {
  std::string out(s.substr(0, i));
  for (std::size_t len; i < s.size(); i += len) {
    const long c = Decode(s, i, &len);
    if (c >= 0 && !Forbidden(static_cast<char32_t>(c))) {
      out.append(s.substr(i, len));
      continue;
    }
    char32_t replacement = decode && c >= 0 ? frameFontCharacter(font, static_cast<unsigned>(c))
                                            : 0;
    if (replacement == 0) replacement = 0xFFFD;
    AppendUtf8(out, replacement);
    if (report.replaced++ == 0) {
      report.first = c < 0 ? "the byte 0x" + Hex(static_cast<unsigned char>(s[i]), 2) +
                                 " (not UTF-8)"
                           : "U+" + Hex(static_cast<unsigned>(c), 4);
      if (c >= 0 && decode && !font.empty()) report.first += " in the font `" + std::string(font) + "'";
      report.first += ", written as U+" + Hex(static_cast<unsigned>(replacement), 4);
      report.firstLine = line;
    }
  }
  return out;
}

}  // namespace

void frameHtmlText(vString& text, bool decode, std::string_view font, std::uint32_t line,
                   frameHtmlTextReport& report) {
  const std::string_view s = text.view();
  const std::size_t fit = FitLength(s);
  if (fit == s.size()) return;
  text = vString(Replaced(s, fit, decode, font, line, report));
}

void frameHtmlText(framePageText& page, frameHtmlTextReport& report) {
  std::vector<std::string_view>& pieces = page.pieces();
  // A character is decoded from at most four bytes: pieces are read on their own when none
  // but the last ends in a byte that may start one running into the next piece. Otherwise, a
  // rare case, the page is read whole.
  for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
    const std::string_view tail =
        pieces[p].substr(pieces[p].size() - std::min<std::size_t>(3, pieces[p].size()));
    if (std::any_of(tail.begin(), tail.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      vString whole = page.str();
      frameHtmlText(whole, false, {}, 0, report);
      pieces.assign(1, page.Keep(std::move(whole)));
      return;
    }
  }
  for (std::string_view& piece : pieces) {
    const std::size_t fit = FitLength(piece);
    if (fit != piece.size()) piece = page.Keep(vString(Replaced(piece, fit, false, {}, 0, report)));
  }
}

// Text that an HTML page may hold. A page is declared UTF-8, and HTML forbids control characters
// other than tab, line feed and carriage return (C0, DELETE and the C1 range) and noncharacters.
// Document text brings all of them: invalid UTF-8 in a MIF 2015 file, or a symbol font's code
// written as the C1 character of the same number. Such text is decoded through its font where
// the font says what the code means, and otherwise replaced by U+FFFD.
#ifndef DOCWEAVE_PASSES_FRAMEHTMLTEXT_H_
#define DOCWEAVE_PASSES_FRAMEHTMLTEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "passes/framePageText.h"
#include "support/vString.h"

// What was replaced in one document: how much, and the first case for the user.
struct frameHtmlTextReport {
  std::size_t replaced = 0;
  std::string first;  // "U+0084 in the font `Symbol'", "the byte 0xE9 (not UTF-8)"
  std::uint32_t firstLine = 0;
};

// The Unicode character a symbol font (Symbol, Zapf Dingbats, Wingdings, Webdings) or, for any
// other font, the FrameRoman character set gives code `code` (0x7F to 0x9F), 0 when the font has
// none.
char32_t frameFontCharacter(std::string_view font, unsigned code);

// Replaces in `text` what a page may not hold. With `decode`, a DELETE or C1 character is read
// as a code of `font` (frameFontCharacter); everything else that is forbidden becomes U+FFFD.
// `line` is the MIF line the text comes from (0: none), for the report. Text that is already
// fit is not copied.
void frameHtmlText(vString& text, bool decode, std::string_view font, std::uint32_t line,
                   frameHtmlTextReport& report);
// The same, without decoding, for a whole page held in pieces: the same bytes and report as
// for the pieces joined. A piece that is fit is left as it is.
void frameHtmlText(framePageText& page, frameHtmlTextReport& report);

#endif  // DOCWEAVE_PASSES_FRAMEHTMLTEXT_H_

// What a page may hold: forbidden characters are decoded through their font or replaced.
#include "passes/frameHtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(frameHtmlText, ForbiddenTextIsDecodedOrReplaced) {
  const struct {
    std::string in;
    std::string_view font;
    std::string out;
    std::string first;
  } cases[] = {
      {"plain <b>text</b>\t\r\n", "Times", "plain <b>text</b>\t\r\n", ""},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", "Times", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", ""},
      // A symbol font's code 0x84 written as U+0084: Symbol has no glyph there, Wingdings does.
      {"1\xc2\x84", "Symbol", "1\xef\xbf\xbd", "U+0084 in the font `Symbol', written as U+FFFD"},
      {"\xc2\x84", "Wingdings", "\xe2\x9e\x83", "U+0084 in the font `Wingdings', written as U+2783"},
      {"\xc2\x80", "ITC Zapf Dingbats", "\xe2\x9d\xa8",
       "U+0080 in the font `ITC Zapf Dingbats', written as U+2768"},
      {"\xc2\x8a", "Times", "\xc3\xa4", "U+008A in the font `Times', written as U+00E4"},
      {"a\x01" "b\x7f", "", "a\xef\xbf\xbd" "b\xc2\xad", "U+0001, written as U+FFFD"},
      {"x\xef\xbf\xbe\xef\xb7\x90", "Times", "x\xef\xbf\xbd\xef\xbf\xbd",
       "U+FFFE in the font `Times', written as U+FFFD"},
      // Not UTF-8: a lone byte, a cut sequence, an overlong form, an encoded surrogate.
      {"\xe9t\xe9", "Times", "\xef\xbf\xbdt\xef\xbf\xbd", "the byte 0xE9 (not UTF-8), written as U+FFFD"},
      {"\xe2\x80", "Times", "\xef\xbf\xbd\xef\xbf\xbd", "the byte 0xE2 (not UTF-8), written as U+FFFD"},
      {"\xc0\xaf", "Times", "\xef\xbf\xbd\xef\xbf\xbd", "the byte 0xC0 (not UTF-8), written as U+FFFD"},
      {"\xed\xa0\x80", "Times", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "the byte 0xED (not UTF-8), written as U+FFFD"},
  };
  for (const auto& c : cases) {
    vString text(c.in);
    frameHtmlTextReport report;
    frameHtmlText(text, true, c.font, 7, report);
    EXPECT_EQ(text.str(), c.out) << c.in;
    EXPECT_EQ(report.first, c.first) << c.in;
    EXPECT_EQ(report.firstLine, c.first.empty() ? 0u : 7u) << c.in;
  }
}

// Without a font to decode through (the template's own text), everything forbidden is U+FFFD;
// the report counts every replacement and keeps the first.
TEST(frameHtmlText, WithoutDecodingEverythingForbiddenIsReplaced) {
  vString text("\xc2\x84" "ok\x01");
  frameHtmlTextReport report;
  frameHtmlText(text, false, "Wingdings", 0, report);
  EXPECT_EQ(text.str(), "\xef\xbf\xbdok\xef\xbf\xbd");
  EXPECT_EQ(report.replaced, 2u);
  EXPECT_EQ(report.first, "U+0084, written as U+FFFD");
}

// Long runs are checked several bytes at a time: any one byte that is not allowed, wherever it
// stands in a run, is still found and replaced, and every allowed one is left as it is.
TEST(frameHtmlText, EveryByteIsCheckedWhereverItStands) {
  const std::string base = "abcdefghijklmnopqrstuvwx";
  for (int b = 0; b < 256; ++b) {
    const bool allowed = (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
    for (std::size_t at = 0; at < base.size(); ++at) {
      std::string in = base;
      in[at] = static_cast<char>(b);
      vString text(in);
      frameHtmlTextReport report;
      frameHtmlText(text, false, "", 0, report);
      ASSERT_EQ(text.str() == in, allowed) << "byte " << b << " at " << at;
      ASSERT_EQ(report.replaced, allowed ? 0u : 1u) << "byte " << b << " at " << at;
      if (!allowed) {
        ASSERT_EQ(text.str(), in.substr(0, at) + "\xef\xbf\xbd" + in.substr(at + 1)) << b;
      }
    }
  }
}

// A page held in pieces comes out as it would whole, with the same report, wherever the cuts
// fall: inside a character, next to an unfit byte, or nowhere near one.
TEST(frameHtmlText, APageInPiecesComesOutAsItWouldWhole) {
  const std::string page =
      "<p>caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 \xe9t\x01 plain text\n</p>\xe2\x80";
  vString whole(page);
  frameHtmlTextReport expected;
  frameHtmlText(whole, false, {}, 0, expected);
  for (std::size_t i = 0; i <= page.size(); ++i) {
    for (std::size_t j = i; j <= page.size(); ++j) {
      framePageText pieces;
      const std::string_view text = pieces.Keep(vString(page));
      pieces.Add(text.substr(0, i));
      pieces.Add(text.substr(i, j - i));
      pieces.Add(text.substr(j));
      frameHtmlTextReport report;
      frameHtmlText(pieces, report);
      ASSERT_EQ(pieces.str().str(), whole.str()) << "cut at " << i << ", " << j;
      ASSERT_EQ(report.replaced, expected.replaced) << "cut at " << i << ", " << j;
      ASSERT_EQ(report.first, expected.first) << "cut at " << i << ", " << j;
    }
  }
}

}  // namespace

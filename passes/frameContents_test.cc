// Marker texts between MIF's string escapes and the index syntax.
#include "passes/frameContents.h"

#include <gtest/gtest.h>

#include "passes/frameIndexMarker.h"

namespace {

TEST(frameContents, MarkerTextLosesMifEscapesAndGetsThemBack) {
  struct Case {
    const char* mif;
    const char* text;  // as the author typed it
  } cases[] = {
      {"<Emphasis\\>Vitis", "<Emphasis>Vitis"},
      {"ratio 1\\\\:2", "ratio 1\\:2"},
      {"it\\qs \\Qquoted\\Q\\ttab", "it's `quoted`\ttab"},
      {"caf\\x8e  au lait", "caf\x01" "8e au lait"},
      {"caf\\x8eau", "caf\x01" "8eau"},
      {"odd \\z and \\x4 end\\", "odd \\z and \\x4 end\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frameIndexTextFromMif(c.mif), c.text) << c.mif;
  }
  // Back to MIF for the character maps: every escape again, \xNN with its closing blank.
  EXPECT_EQ(frameMifFromIndexText("it's <b> \\ `x`\tcaf\x01" "8e"),
            "it\\qs <b\\> \\\\ \\Qx\\Q\\tcaf\\x8e ");
}

TEST(frameContents, EscapedSeparatorsSurviveTheMifForm) {
  // An escaped colon stays one level; a format tag written with MIF's \> still ends its tag.
  const auto entries =
      frameParseIndexMarker(frameIndexTextFromMif("<Bold\\>ratio 1\\\\:2<Default Para Font\\>:scale"));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries[0].levels.size(), 2u);
  EXPECT_EQ(entries[0].levels[0], (std::vector<frameIndexRun>{{"Bold", "ratio 1:2"}}));
  EXPECT_EQ(entries[0].LevelText(1), "scale");
}

}  // namespace

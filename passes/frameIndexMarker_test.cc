// Index marker texts read into entries.
#include "passes/frameIndexMarker.h"

#include <gtest/gtest.h>

namespace {

using Range = frameIndexEntry::Range;

// Each entry written as its levels' plain texts joined by " > ".
std::vector<std::string> Plain(const std::vector<frameIndexEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    std::string s;
    for (std::size_t i = 0; i < e.levels.size(); ++i) s += (i ? " > " : "") + e.LevelText(i);
    out.push_back(s);
  }
  return out;
}

TEST(frameIndexMarker, LevelsEntriesAndEscapes) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"printing", {"printing"}},
      {"printing:colour:proofs", {"printing > colour > proofs"}},
      {"printing;colour", {"printing", "colour"}},
      {" printing : colour ;  ; ", {"printing > colour"}},
      {"a\\:b\\;c\\[d\\]\\<e\\>", {"a:b;c[d]<e>"}},
      {"ratio 1\\:2:scale", {"ratio 1:2 > scale"}},
      {"first\nsecond", {"first", "second"}},
      {"", {}},
      {":;:", {}},
      {"unclosed [key", {"unclosed [key"}},
      {"less < more", {"less < more"}},
      {"<$unknown>word", {"<$unknown>word"}},
  };
  for (const auto& c : cases) {
    // The marker text is printed on failure, to tell which row of the table broke.
    EXPECT_EQ(Plain(frameParseIndexMarker(c.text)), c.want) << c.text;
  }
}

TEST(frameIndexMarker, SortKeyBelongsToItsEntry) {
  // The second key spells out both levels and replaces the first, so the result is "Act" and "2",
  // not three parts. Zebra has no key and must not inherit one.
  const auto entries = frameParseIndexMarker("The Act[Act]:section 2[Act:2];Zebra");
  // Stops the test here if the count is wrong, because the lines below index into the entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(Plain(entries)[0], "The Act > section 2");
  EXPECT_EQ(entries[0].sortKeys, (std::vector<std::string>{"Act", "2"}));
  EXPECT_TRUE(entries[1].sortKeys.empty());
}

TEST(frameIndexMarker, BuildingBlocksSetPageAndRange) {
  // Building blocks count for the whole entry wherever they stand, at its front or its end. The
  // plain last entry shows that neither a range nor the page flag carries over.
  const auto entries = frameParseIndexMarker(
      "<$startrange>tables:rules;<$endrange>tables:rules;See also:figures<$nopage>;plain");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].range, Range::kStart);
  EXPECT_EQ(entries[1].range, Range::kEnd);
  // The tag itself leaves nothing in the text, so a start and its end have equal levels and can be
  // matched.
  EXPECT_EQ(Plain(entries)[1], "tables > rules");
  EXPECT_TRUE(entries[2].noPage);
  EXPECT_EQ(entries[3].range, Range::kNone);
  EXPECT_FALSE(entries[3].noPage);
}

TEST(frameIndexMarker, CharacterFormatsBecomeRunsAndEndWithTheEntry) {
  const auto entries =
      frameParseIndexMarker("<Emphasis>Hansard<Default Para Font> reports:<Bold> daily ;next");
  ASSERT_EQ(entries.size(), 2u);
  // The space before "reports" stays, because only the outer ends of a level are trimmed, not the
  // joints between its runs.
  EXPECT_EQ(entries[0].levels[0],
            (std::vector<frameIndexRun>{{"Emphasis", "Hansard"}, {"", " reports"}}));
  // Here the spaces lie at the outer ends of the level, so they go, though they were written
  // inside the bold run.
  EXPECT_EQ(entries[0].levels[1], (std::vector<frameIndexRun>{{"Bold", "daily"}}));
  // The bold format was never switched off; the semicolon ended it.
  EXPECT_EQ(entries[1].levels[0], (std::vector<frameIndexRun>{{"", "next"}}));
}

}  // namespace

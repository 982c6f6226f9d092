// List-level transitions: opening, closing, padding and replacing levels.
#include "passes/frameLevels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Level styles whose texts name the style and what happens: "<A" opens A, "A>" closes it,
// "<<A" and "A>>" are the padded forms.
frameLevelStyle Style(const std::string& name, int level) {
  return {vString(name),        level,
          vString("<" + name),  vString(name + ">"),
          vString("<<" + name), vString(name + ">>")};
}

class frameLevelsTest : public ::testing::Test {
 protected:
  frameLevelsTest() {
    for (auto [tag, level] : std::vector<std::pair<std::string, int>>{{"L1", 1},
                                                                      {"L1b", 1},
                                                                      {"L2", 2},
                                                                      {"L3", 3},
                                                                      {"Body", 0},
                                                                      {"Note", -1},
                                                                      {"Wild", 1000000}})
      styles_[tag] = Style(tag, level);
    lookup_ = [this](const vString& tag) { return styles_.at(tag.str()); };
  }
  std::string Enter(const std::string& tag) {
    return levels_.Enter(vString(tag), styles_.at(tag), lookup_).str();
  }

  std::map<std::string, frameLevelStyle> styles_;
  frameLevelLookup lookup_;
  frameLevels levels_;
};

TEST_F(frameLevelsTest, Sequences) {
  struct Step {
    const char* tag;
    const char* prefix;
  };
  const std::vector<std::vector<Step>> sequences = {
      // 1 then 2: the second opens one level with its own Open.
      {{"L1", "<L1"}, {"L2", "<L2"}, {"Body", "L2>>L1>>"}},
      // 0 straight to 2: two OpenPad; 2 to 0: two ClosePad, no replacement.
      {{"Body", ""}, {"L2", "<<L2<<L2"}, {"Body", "L2>>L2>>"}},
      // Same level, different tags: close the first, open the new one.
      {{"L1", "<L1"}, {"L1b", "L1><L1b"}, {"L1b", ""}, {"Body", "L1b>"}},
      // A level -1 paragraph between items leaves the list open.
      {{"L1", "<L1"}, {"Note", ""}, {"L1", ""}, {"Body", "L1>"}},
      // 3 back to 1 of another tag: two padded closes, then the level-1 entry is replaced.
      {{"L1", "<L1"}, {"L3", "<<L3<<L3"}, {"L1b", "L3>>L3>>L1><L1b"}},
      // 2 down to 1 where the remaining entry is a level-2 tag: it is replaced.
      {{"L2", "<<L2<<L2"}, {"L1", "L2>L2><L1"}},
  };
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    SCOPED_TRACE("sequence " + std::to_string(s));
    frameLevels fresh;
    levels_ = fresh;
    for (const Step& step : sequences[s]) EXPECT_EQ(Enter(step.tag), step.prefix) << step.tag;
  }
}

TEST_F(frameLevelsTest, CloseUsesPadAboveLevelOne) {
  Enter("L1");
  vString out = "x";
  levels_.Close(&out, lookup_);
  EXPECT_EQ(out, "xL1>");
  EXPECT_EQ(levels_.depth(), 0u);
  Enter("L2");
  levels_.Close(&out, lookup_);
  EXPECT_EQ(out, "xL1>L2>>L2>>");
  levels_.Close(&out, lookup_);  // nothing open: nothing written
  EXPECT_EQ(out, "xL1>L2>>L2>>");
}

TEST_F(frameLevelsTest, HugeLevelIsBounded) {
  std::string prefix = Enter("Wild");
  EXPECT_EQ(levels_.depth(), static_cast<std::size_t>(frameLevels::kMaxLevel));
  EXPECT_EQ(prefix.size(), frameLevels::kMaxLevel * std::string("<<Wild").size());
  EXPECT_EQ(Enter("Body").size(), frameLevels::kMaxLevel * std::string("Wild>>").size());
  EXPECT_EQ(levels_.depth(), 0u);
}

}  // namespace

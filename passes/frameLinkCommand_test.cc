// Marker type names, hypertext classification and link-target parsing.
#include "passes/frameLinkCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers both edges of the name table: 10 is the last named type, 11 and -3 fall back to the
// number.
TEST(frameMarkerTypeName, NamedAndNumberedTypes) {
  EXPECT_EQ(frameMarkerTypeName(0), "Header/Footer 1");
  EXPECT_EQ(frameMarkerTypeName(2), "Index");
  EXPECT_EQ(frameMarkerTypeName(8), "Hypertext");
  EXPECT_EQ(frameMarkerTypeName(9), "X-Ref");
  EXPECT_EQ(frameMarkerTypeName(10), "Conditional Text");
  EXPECT_EQ(frameMarkerTypeName(11), "Type 11");
  EXPECT_EQ(frameMarkerTypeName(-3), "Type -3");
}

// One row: the marker type and text given, then the type name expected back and whether the marker
// must wait for following text.
struct ClassCase {
  const char* type;
  const char* text;
  const char* expected;
  bool pending;
};

// The rows cover each command word, page words with and without a file name, and near misses such
// as "GotoLink" and "gotolinks", which must not match. The "Index" row shows that a command in the
// text is ignored unless the type is "Hypertext".
TEST(frameClassifyMarker, HypertextCommands) {
  const ClassCase cases[] = {
      {"Hypertext", "gotolink chap2.fm:Intro", "Hyper Goto File&Tag", true},
      {"Hypertext", "openlink Intro", "Hyper Goto File&Tag", true},
      {"Hypertext", "gotolink firstpage", "Hyper Goto File", true},
      {"Hypertext", "gotolink chap.fm:firstpage", "Hyper Goto File", true},
      {"Hypertext", "openlink chap.fm:lastpage", "Hyper Goto File", true},
      {"Hypertext", "openObjectId chap.fm:2 17", "Hyper Goto File&Tag", true},
      {"Hypertext", "gotoObjectId chap.fm:2 17", "Hyper Goto File&Tag", true},
      {"Hypertext", "newlink Intro", "Hyper Tag", false},
      {"Hypertext", "nextpage", "Hyper Goto File", true},
      {"Hypertext", "previouspage", "Hyper Goto File", true},
      {"Hypertext", "GotoLink x", "Hyper Unknown", false},
      {"Hypertext", "gotolinks x", "Hyper Unknown", false},
      {"Hypertext", "", "Hyper Unknown", false},
      {"Hypertext", " gotolink x", "Hyper Unknown", false},  // the command word must lead
      {"X-Ref", "Intro: Introduction", "X-Ref Tag", false},
      {"Index", "gotolink x", "Index", false},
      {"Type 11", "", "Type 11", false},
  };
  for (const ClassCase& c : cases) {
    // Names the failing row by its type and text, since the expectations below are shared by all
    // rows.
    SCOPED_TRACE(std::string(c.type) + " / " + c.text);
    frameMarkerClass k = frameClassifyMarker(c.type, c.text);
    EXPECT_EQ(k.type, c.expected);
    EXPECT_EQ(k.pending, c.pending);
  }
}

// One row: the command text, then the file and tag expected from it; an empty string means that
// part must come out empty.
struct LinkCase {
  const char* text;
  const char* file;
  const char* tag;
};

// Besides plain splits, the rows check runs of blanks before the argument, tags with spaces, a
// backslash in the file name, and commands that stop before the tag or have no argument.
TEST(frameParseLinkTarget, SplitsFileAndTag) {
  const LinkCase cases[] = {
      {"gotolink chap2.fm:Intro", "chap2.fm", "Intro"},
      {"gotolink Intro", "", "Intro"},
      {"newlink Intro", "", "Intro"},
      {"newlink a:b", "", "a:b"},  // a link target keeps its colon
      {"gotoObjectId chap2.fm:2 4711", "chap2.fm", "4711"},
      {"openObjectId chap.fm:2 17", "chap.fm", "17"},
      {"gotolink chap.fm:firstpage", "chap.fm", "firstpage"},
      {"gotolink  \t two words here", "", "two words here"},
      {"gotolink dir\\chap.fm:Part one", "dir\\chap.fm", "Part one"},
      {"gotolink", "", ""},
      {"", "", ""},
      {"gotoObjectId chap.fm:", "chap.fm", ""},  // no object number at all
      {"gotolink chap.fm:", "chap.fm", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Both outputs start with old content, so rows expecting empty strings fail unless the parser
    // clears them itself.
    vString file = "stale", tag = "stale";
    frameParseLinkTarget(c.text, &file, &tag);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(tag, c.tag);
  }
}

// Covers a colon in the middle, none at all, one in first place, and empty input; the last two
// both give an empty tag.
TEST(frameTagBeforeColon, CutsAtFirstColon) {
  EXPECT_EQ(frameTagBeforeColon("Intro: Introduction"), "Intro");
  EXPECT_EQ(frameTagBeforeColon("NoColon at all"), "NoColon at all");
  EXPECT_EQ(frameTagBeforeColon(":leading"), "");
  EXPECT_EQ(frameTagBeforeColon(""), "");
}

}  // namespace

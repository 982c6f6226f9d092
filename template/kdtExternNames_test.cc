// Tests of the external-file naming rule.
#include "template/kdtExternNames.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Checks the naming rule by handing kdtBuildExternNames sets of names already in use and comparing
// the ordinary and short names it returns. The parameterized cases use empty sets and so pin the
// first candidate. The later tests fill the sets to force suffixes, to show that each of the two
// names settles on its own, and to follow a run of items that record their names as they go. The
// four constants must match the kind numbers the rule expects, 16 to 19.
constexpr int kNewFiles = 16, kTables = 17, kAnchored = 18, kUnanchored = 19;

// The returned function keeps a reference to `names`, not a copy, so the set must outlive it.
// Names inserted later count as taken too.
kdtNameTaken In(const std::set<std::string>& names) {
  return [&names](const std::string& n) { return names.count(n) > 0; };
}

struct NamingCase {
  const char* base;
  const char* ext;
  int kind;
  int number;
  kdtEdition edition;
  // The names expected when nothing is taken, that is, without any suffix letter.
  const char* regular;
  const char* dos;
};

class NamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamingTest, FirstCandidateWithEmptyTables) {
  const NamingCase& c = GetParam();
  std::set<std::string> none;
  kdtExternNames n =
      kdtBuildExternNames(c.base, c.ext, c.kind, c.number, c.edition, In(none), In(none));
  EXPECT_EQ(n.regular, c.regular);
  EXPECT_EQ(n.dos, c.dos);
}

// The short base is cut to make room for what follows it. For table 12 of "chapter1.fm" the limit
// of 7 less two digits leaves "chapt", and "t" plus "12" make "chaptt12". For "Contents.TOC" the
// limit of 8 less three leaves "Conte", and the source extension makes it "contetoc". With
// 123456789 the number alone exceeds the limit, so nothing of the base remains.
INSTANTIATE_TEST_SUITE_P(
    Examples, NamingTest,
    ::testing::Values(NamingCase{"chapter1.fm", "tbl", kTables, 0, kdtEdition::kVintner,
                                 "chapter1.fm.tbl.tbl", "chaptert.tbl"},
                      NamingCase{"chapter1.fm", "tbl", kTables, 12, kdtEdition::kVintner,
                                 "chapter1.fm.tbl12.tbl", "chaptt12.tbl"},
                      NamingCase{"chapter1.fm", "new", kNewFiles, 3, kdtEdition::kVintner,
                                 "chapter1.fm3.new", "chapter3.new"},
                      NamingCase{"bookIX.ix", "htm", kNewFiles, 0, kdtEdition::kVintner,
                                 "bookIX.ix.htm", "bookixix.htm"},
                      NamingCase{"Contents.TOC", "htm", kNewFiles, 0, kdtEdition::kVintner,
                                 "Contents.TOC.htm", "contetoc.htm"},
                      NamingCase{"intro.doc", "htm", kNewFiles, 0, kdtEdition::kFoundry,
                                 "intro.htm", "intro.htm"},
                      // The source extension only matters for split-off files.
                      NamingCase{"book.ix", "anc", kAnchored, 0, kdtEdition::kVintner,
                                 "book.ix.anc.anc", "booka.anc"},
                      NamingCase{"chapter1.fm", "unanc", kUnanchored, 1, kdtEdition::kFoundry,
                                 "chapter1.unanc1.unanc", "chapteu1.una"},
                      // Leading dots, no source extension, empty and dotted style extensions.
                      NamingCase{"..hidden.name.fm", ".htm.x", kNewFiles, 0, kdtEdition::kVintner,
                                 "..hidden.name.fm..htm.x", "hidden.htm"},
                      NamingCase{"readme", "", kTables, 0, kdtEdition::kFoundry, "readme.tbl",
                                 "readmet"},
                      NamingCase{"trailing.", "htm", kNewFiles, 0, kdtEdition::kFoundry,
                                 "trailing..htm", "trailing.htm"},
                      // A number longer than the limit leaves no room for the base.
                      NamingCase{"doc.fm", "new", kNewFiles, 123456789, kdtEdition::kVintner,
                                 "doc.fm123456789.new", "123456789.new"}));

// Attempt 0 fails for both names. At "A" the short name "introa.htm" is free but "introA.htm" is
// taken, so only the ordinary name goes on to "B".
TEST(ExternNamesTest, FoundryTriesSuffixesUntilBothAreFree) {
  std::set<std::string> reg{"intro.htm", "introA.htm"};
  std::set<std::string> dos{"intro.htm"};
  kdtExternNames n =
      kdtBuildExternNames("intro.doc", "htm", kNewFiles, 0, kdtEdition::kFoundry, In(reg), In(dos));
  EXPECT_EQ(n.regular, "introB.htm");
  // The short name became unique at "A" and is not rebuilt at "B".
  EXPECT_EQ(n.dos, "introa.htm");
}

TEST(ExternNamesTest, TakenNamesGiveTheNextCandidatesInBothEditions) {
  // Each row holds the taken ordinary names, the taken short names and the two names expected.
  // Ordinary names are written in the Foundry form, without the source extension.
  struct Row {
    std::set<std::string> reg, dos;
    const char* regular;
    const char* shortName;
  } rows[] = {
      {{"intro.htm"}, {"intro.htm"}, "introA.htm", "introa.htm"},
      {{"intro.htm", "introA.htm"}, {"intro.htm", "introa.htm"}, "introB.htm", "introb.htm"},
      // Only the short name is taken: the ordinary name stays the first candidate.
      {{}, {"intro.htm"}, "intro.htm", "introa.htm"},
  };
  for (kdtEdition edition : {kdtEdition::kFoundry, kdtEdition::kVintner})
    for (const Row& r : rows) {
      // Vintner keeps the source extension in the ordinary name.
      std::string regular = r.regular;
      if (edition == kdtEdition::kVintner) regular.insert(5, ".doc");
      std::set<std::string> reg;
      for (std::string n : r.reg) {
        // The taken names need the same change as the expected one, "introA.htm" becoming
        // "intro.docA.htm"; otherwise they would never collide with the Vintner candidates and no
        // suffix would be tried.
        if (edition == kdtEdition::kVintner) n.insert(5, ".doc");
        reg.insert(n);
      }
      // The short names go in unchanged for both editions, because the short base stops at the
      // first dot and so never contains ".doc".
      kdtExternNames n =
          kdtBuildExternNames("intro.doc", "htm", kNewFiles, 0, edition, In(reg), In(r.dos));
      EXPECT_EQ(n.regular, regular);
      EXPECT_EQ(n.dos, r.shortName);
    }
}

TEST(ExternNamesTest, SuffixesDoubleAfterZ) {
  std::set<std::string> reg{"intro.htm"};
  // Takes all 26 single letters. With the bare name that makes 27 failed attempts, and the next
  // suffix index, 26, gives two letters starting again at "A".
  for (char c = 'A'; c <= 'Z'; ++c) reg.insert(std::string("intro") + c + ".htm");
  std::set<std::string> none;
  kdtExternNames n = kdtBuildExternNames("intro.doc", "htm", kNewFiles, 0, kdtEdition::kFoundry,
                                         In(reg), In(none));
  EXPECT_EQ(n.regular, "introAA.htm");
}

TEST(ExternNamesTest, ShortBaseMakesRoomForTheSuffix) {
  std::set<std::string> dos{"chaptert.tbl"};
  std::set<std::string> none;
  kdtExternNames n = kdtBuildExternNames("chapter1.fm", "tbl", kTables, 0, kdtEdition::kFoundry,
                                         In(none), In(dos));
  // The kind letter leaves 7 characters for the base, "chapter". The suffix takes one more, so
  // "chapte", "t" and "a" still fill exactly 8.
  EXPECT_EQ(n.dos, "chapteta.tbl");
}

// Regression: in the Vintner edition items 0 and 1 of "chapter1" both gave "chapter1.new" as
// their short name, so the second split-off file overwrote the first.
TEST(ExternNamesTest, VintnerSplitOffFilesGetDistinctShortNames) {
  std::set<std::string> reg, dos;
  std::vector<kdtExternNames> all;
  // Thirty items reach into two-digit numbers, where the base is cut further: item 10 gives
  // "chapte10.new".
  for (int i = 0; i < 30; ++i) {
    kdtExternNames n = kdtBuildExternNames("chapter1", "new", kNewFiles, i, kdtEdition::kVintner,
                                           In(reg), In(dos));
    // The insertion both checks and records: it reports false for a duplicate, and the name counts
    // as taken for the items that follow.
    EXPECT_TRUE(reg.insert(n.regular).second) << n.regular;
    EXPECT_TRUE(dos.insert(n.dos).second) << n.dos;
    all.push_back(n);
  }
  EXPECT_EQ(all[0].dos, "chapter1.new");
  // For item 1 the base is cut to "chapter" and the number brings back "chapter1.new", which item
  // 0 holds. The suffix then goes before the number. The room kept at that point is for the suffix
  // only, so the stem grows to nine characters.
  EXPECT_EQ(all[1].dos, "chaptera1.new");
  EXPECT_EQ(all[2].dos, "chapter2.new");
}

TEST(ExternNamesTest, VintnerTracesTheSourceExtensionOfSplitOffFiles) {
  std::vector<std::string> lines;
  auto trace = [&lines](const std::string& s) { lines.push_back(s); };
  // Empty functions stand for tables in which nothing is taken. Of the three calls only this one
  // may trace: the second is for a table and the third uses the Foundry edition. The trace shows
  // the extension as written, though "IX" is matched without regard to case.
  kdtBuildExternNames("book.IX", "htm", kNewFiles, 0, kdtEdition::kVintner, {}, {}, trace);
  kdtBuildExternNames("book.IX", "tbl", kTables, 0, kdtEdition::kVintner, {}, {}, trace);
  kdtBuildExternNames("book.IX", "htm", kNewFiles, 0, kdtEdition::kFoundry, {}, {}, trace);
  EXPECT_EQ(lines, (std::vector<std::string>{"CopySourceFilenameExt is [IX]",
                                             "Special processing going on . . ."}));
}

}  // namespace

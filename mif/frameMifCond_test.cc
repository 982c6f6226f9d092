// The conditional-text filter: condition states from the template's table, the show-all switch,
// and everything else byte for byte (the scanner's token stream of input and output is the
// oracle, corpus files included).
#include "mif/frameMifCond.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mif/frameMifCondscan.h"
#include "support/vInt.h"
#include "tests/support/vTestScratch.h"

namespace {

vHash Table(const std::vector<std::string>& tags) {
  vHash table;
  for (const auto& tag : tags)
    table.insert(std::make_shared<vString>(tag), std::make_shared<vInt>(1));
  return table;
}

// Filters `input` with `shown` and returns the output ("" with *ok false on failure).
std::string Filter(const std::string& input, const std::vector<std::string>& shown,
                   bool* ok = nullptr) {
  vScratchDirectory dir;
  vFile in(vString(dir.write("in.mif", input)));
  vFile out(vString(dir / "out.mif"));
  frameMifCond cond(in);
  bool done = cond.fCondPassThruMIF(out, Table(shown));
  if (ok) *ok = done;
  return vScratchDirectory::read(dir / "out.mif");
}

// The text between the argument tokens, and each argument token with its code, as the scanner
// reads `text`: two texts whose lists agree except at changed values are equal byte for byte
// everywhere else.
std::vector<std::string> Pieces(const std::string& text) {
  frameMifScanner& s = frameMifCondscan();
  s.BeginText(text);
  s.BeginScanner();
  std::vector<std::string> pieces{""};
  for (;;) {
    int code = s.GetToken();
    pieces.back() += s.PassThru();
    s.PassThru().clear();
    if (code == 0 && s.AtEnd()) break;
    if ((code == kMifBufferFull && !s.ValueWord()) || s.TokenCopied()) continue;
    if (code == cond_VALUE && !s.ValueWord()) continue;
    pieces.push_back(std::to_string(code) + (s.ValueWord() ? "v:" : ":") +
                     std::string(s.TokenText()));
    pieces.emplace_back();
  }
  return pieces;
}

const std::string kHead = "<MIFFile 7.00> # a comment with <Document and > in it\n";

TEST(frameMifCond, StatesFollowTheTable) {
  struct Case {
    const char* name;
    std::string condition;
    std::string expected;
  } cases[] = {
      {"named and hidden becomes shown", "<Condition \n  <CTag `Draft'>\n  <CState CHidden>\n >",
       "<Condition \n  <CTag `Draft'>\n  <CState CShown>\n >"},
      {"unnamed and shown becomes hidden", "<Condition <CTag `Old'> <CState CShown> >",
       "<Condition <CTag `Old'> <CState CHidden> >"},
      {"unknown state word is replaced too", "<Condition <CTag `Old'> <CState Maybe> >",
       "<Condition <CTag `Old'> <CState CHidden> >"},
      {"state before tag: decided with an empty tag",
       "<Condition <CState CHidden> <CTag `Draft'> >",
       "<Condition <CState CHidden> <CTag `Draft'> >"},
      {"unknown statements inside stay",
       "<Condition <CTag `Draft'> <CColor `Red'> <CState CHidden> <CStyle `x>y'> >",
       "<Condition <CTag `Draft'> <CColor `Red'> <CState CShown> <CStyle `x>y'> >"},
      {"tag match is exact", "<Condition <CTag `draft'> <CState CShown> >",
       "<Condition <CTag `draft'> <CState CHidden> >"},
  };
  for (const Case& c : cases) {
    std::string in = kHead + "<ConditionCatalog \n " + c.condition + "\n> # end\n";
    std::string want = kHead + "<ConditionCatalog \n " + c.expected + "\n> # end\n";
    bool ok = false;
    EXPECT_EQ(Filter(in, {"Draft"}, &ok), want) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
}

TEST(frameMifCond, ShowAllConditionsIsTurnedOffAndNeverAdded) {
  std::string doc = "<Document \n <DPageSize 8.5\" 11\">\n <DShowAllConditions Yes>\n>\n";
  EXPECT_EQ(Filter(kHead + doc, {}),
            kHead + "<Document \n <DPageSize 8.5\" 11\">\n <DShowAllConditions No>\n>\n");
  std::string without = kHead + "<Document \n <DPageSize 8.5\" 11\">\n>\n";
  EXPECT_EQ(Filter(without, {}), without);
}

// Text the filter does not change comes out as it went in, however the scanner hands it over:
// across the 1024-byte buffer, in skipped statements with strings and raw data, around an
// unbalanced ">" at the top level, and when the input ends inside the catalog.
TEST(frameMifCond, EverythingElseIsCopiedByteForByte) {
  std::string filler(3000, 'x');
  std::string inset = "<ImportObject \n=FrameImage\n&<>`'#\n=EndInset\n>\n";
  std::string big = kHead + "<Unknown `" + filler + "'>\n" + inset +
                    "<ConditionCatalog \n <Condition \n  # " + filler +
                    "\n  <CTag `Draft'>\n  <CState CHidden>\n >\n>\n";
  std::string want = big;
  want.replace(want.find("CHidden"), 7, "CShown");
  EXPECT_EQ(Filter(big, {"Draft"}), want);

  // A ">" too many at file level is copied, and the catalog after it is still read.
  std::string unbalanced = kHead + "> <ConditionCatalog <Condition <CState CShown>>>\n" + filler;
  std::string filtered = unbalanced;
  filtered.replace(filtered.find("CShown"), 6, "CHidden");
  bool ok = false;
  EXPECT_EQ(Filter(unbalanced, {}, &ok), filtered);
  EXPECT_TRUE(ok);

  std::string cut = kHead + "<ConditionCatalog \n <Condition \n  <CTag `Dra";
  EXPECT_EQ(Filter(cut, {}), cut);
}

TEST(frameMifCond, UnreadableInputLeavesAnEmptyOutput) {
  vScratchDirectory dir;
  dir.write("out.mif", "old content");
  frameMifCond cond(vFile(vString(dir / "missing.mif")));
  EXPECT_FALSE(cond.fCondPassThruMIF(vFile(vString(dir / "out.mif")), vHash()));
  EXPECT_EQ(vScratchDirectory::read(dir / "out.mif"), "");
}

TEST(frameMifCond, CorpusFilesChangeOnlyConditionValues) {
  std::filesystem::path corpus = std::filesystem::path(DOCWEAVE_SHARED_DIR) / "corpus/files";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no MIF corpus in ../shared";
  int conditions = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::string input = vScratchDirectory::read(entry.path().string());
    bool ok = false;
    std::string output = Filter(input, {"Inserted"}, &ok);
    EXPECT_TRUE(ok) << entry.path();
    std::vector<std::string> before = Pieces(input), after = Pieces(output);
    ASSERT_EQ(before.size(), after.size()) << entry.path();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      // Only value words differ: the CState and DShowAllConditions values.
      EXPECT_NE(before[i].find("v:"), std::string::npos) << entry.path() << ": " << before[i];
      EXPECT_NE(after[i].find("v:"), std::string::npos) << entry.path() << ": " << after[i];
      ++conditions;
    }
  }
  EXPECT_GT(conditions, 0);
}

}  // namespace

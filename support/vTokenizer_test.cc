// The tokenizer's walk, its exhaustion, and its place in the creator registry.
#include "support/vTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/vFactory.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"

namespace {

// Walks short texts through a tokenizer and checks the pieces, their offsets, the position left
// behind and what follows the last match. The helper collects pieces until the invalid substring
// comes back, so a test that has used it finds the tokenizer exhausted at position -1. Other tests
// cover the sharing of the text, copies, creation by class number, and a save and restore.
std::vector<std::string> tokens(vTokenizer& t, int limit = 100) {
  std::vector<std::string> out;
  // The next piece is fetched before the limit is tested, so a walk cut short has already consumed
  // one piece more than it returns.
  for (vSubString s = t.next(); s.isValid() && limit-- > 0; s = t.next())
    out.emplace_back(s.view());
  return out;
}

TEST(vTokenizerTest, DefaultPatternSplitsAtBlanks) {
  vTokenizer t(vString("  one\ttwo\nthree  "));
  EXPECT_EQ(tokens(t), (std::vector<std::string>{"one", "two", "three"}));
  for (int i = 0; i < 3; ++i) {
    vSubString s = t.next();
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.view(), "");
    EXPECT_EQ(t.position(), -1);
  }
}

TEST(vTokenizerTest, SplitsACommandIntoLines) {
  vTokenizer t(vString("convert\r\nC:\\doc\\a.fm\r\nC:\\doc\\a.mif"), "[^\n\r]+");
  EXPECT_EQ(tokens(t), (std::vector<std::string>{"convert", "C:\\doc\\a.fm", "C:\\doc\\a.mif"}));
}

TEST(vTokenizerTest, ReportsPositionsInTheText) {
  vTokenizer t(vString("a12b345"), vPattern("[0-9]+"));
  // The match 12 starts at 1 with length 2, so the position becomes 3; the next search starts
  // there, skips the b and finds 345 at 4.
  vSubString s = t.next();
  EXPECT_EQ(s.start(), 1);
  EXPECT_EQ(s.length(), 2u);
  EXPECT_EQ(t.position(), 3);
  s = t.next();
  EXPECT_EQ(s.start(), 4);
  EXPECT_EQ(s.str(), vString("345"));
}

TEST(vTokenizerTest, AlternativesAndEmptyOnlyPatterns) {
  vTokenizer alt(vString("x$A/%B%$C"), "%[^%]+%|\\$[^/$\\\\]+");
  EXPECT_EQ(tokens(alt), (std::vector<std::string>{"$A", "%B%", "$C"}));
  // x* can match nothing at offset 0, but an empty match is not handed out, so the walk ends at
  // once.
  vTokenizer empty(vString("abc"), "x*");
  EXPECT_FALSE(empty.next().isValid());
  vTokenizer nothing(vString(""));
  EXPECT_FALSE(nothing.next().isValid());
}

TEST(vTokenizerTest, SharesTheCallersText) {
  vString text("one two");
  vTokenizer t(text);
  EXPECT_EQ(text.useCount(), 2u);
  text.append(" three");  // the caller's change does not reach the tokenizer
  EXPECT_EQ(tokens(t), (std::vector<std::string>{"one", "two"}));
}

TEST(vTokenizerTest, CopiesWalkOnIndependently) {
  vTokenizer a(vString("p q r"));
  a.next();
  // The copy takes over position 1, just after p, and makes its own scan on its first next().
  vTokenizer b = a;
  EXPECT_EQ(tokens(a), (std::vector<std::string>{"q", "r"}));
  EXPECT_EQ(tokens(b), (std::vector<std::string>{"q", "r"}));
  std::unique_ptr<vCollectable> c = b.copy();
  EXPECT_EQ(c->classID(), vTokenizerID);
  // Collecting the pieces of b exhausted it, and the copy made afterwards carries that -1 along.
  EXPECT_EQ(static_cast<vTokenizer&>(*c).position(), -1);
}

TEST(vTokenizerTest, RegisteredUnder772AndComparedByIdentity) {
  std::unique_ptr<vCollectable> made = vFactory::create(772);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->classID(), 772);
  vTokenizer& t = static_cast<vTokenizer&>(*made);
  EXPECT_FALSE(t.next().isValid());
  vTokenizer other;
  EXPECT_FALSE(t.isEqual(other));
  EXPECT_TRUE(t.isEqual(t));
}

TEST(vTokenizerTest, SavesNothingAndRestoresEmpty) {
  vTokenizer t(vString("some text"), "[a-z]+");
  t.next();
  vPOStream out;
  vPersist::save(&t, out);
  const std::string bytes = out.text();
  EXPECT_EQ(bytes.find("text"), std::string::npos) << bytes;
  vPIStream in(bytes);
  std::shared_ptr<vTokenizer> back = vPersist::restoreAs<vTokenizer>(in);
  ASSERT_NE(back, nullptr) << bytes;
  EXPECT_EQ(back->text().view(), "");
  EXPECT_EQ(back->position(), 0);
}

}  // namespace

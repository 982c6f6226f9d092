// vString: sharing, copy on write, byte safety and its collectable protocol.
#include "support/vString.h"

#include <gtest/gtest.h>

namespace {

// Checks vString from the outside: which strings share a text, when a change separates them, and
// how bytes and letter case count in comparisons. Sharing is observed through useCount() and
// data() addresses, because equal contents would not tell a shared text from a copied one. Each
// test builds its own strings, so none depends on another having run.
TEST(vString, CopiesShareTextUntilOneChanges) {
  vString a("shared text");
  vString b = a;
  EXPECT_EQ(a.useCount(), 2u);
  EXPECT_EQ(a.data(), b.data());
  b.append("!");
  EXPECT_EQ(a, "shared text");
  EXPECT_EQ(b, "shared text!");
  EXPECT_EQ(a.useCount(), 1u);
  EXPECT_EQ(b.useCount(), 1u);
}

TEST(vString, EveryChangeUnsharesFirst) {
  vString original("abcdef");
  struct Case {
    const char* name;
    void (*change)(vString&);
    const char* expected;
  } cases[] = {
      {"append", [](vString& s) { s += "gh"; }, "abcdefgh"},
      {"prepend", [](vString& s) { s.prepend(">"); }, ">abcdef"},
      {"insert", [](vString& s) { s.insert(3, "-"); }, "abc-def"},
      {"remove", [](vString& s) { s.remove(1, 2); }, "adef"},
      {"replace", [](vString& s) { s.replace(0, 3, "X"); }, "Xdef"},
      {"resize", [](vString& s) { s.resize(2); }, "ab"},
      {"clear", [](vString& s) { s.clear(); }, ""},
  };
  for (const Case& c : cases) {
    // Each round starts with a copy sharing the text of `original`, so a change that failed to
    // unshare would show in the second check.
    vString copy = original;
    c.change(copy);
    EXPECT_EQ(copy, c.expected) << c.name;
    EXPECT_EQ(original, "abcdef") << c.name;
  }
}

TEST(vString, AssignOverwritesOnlyAnUnsharedText) {
  vString s("a first text, long enough for a buffer of its own");
  const char* buffer = s.data();
  s.assign("shorter");
  EXPECT_EQ(s, "shorter");
  EXPECT_EQ(s.data(), buffer);  // unshared: the same buffer, filled again
  vString kept = s;
  s.assign("another text");
  EXPECT_EQ(kept, "shorter");  // shared: the copy keeps its text
  EXPECT_EQ(s, "another text");
  EXPECT_EQ(kept.useCount(), 1u);
  // Offset 8 is just past "another ", and s is the sole owner by now, so the source overlaps the
  // buffer being overwritten.
  s.assign(s.view().substr(8));  // a part of its own text
  EXPECT_EQ(s, "text");
  s.assign({});
  EXPECT_TRUE(s.empty());
  // The count is 0 for empty text, although s still holds its cleared buffer.
  EXPECT_EQ(s.useCount(), 0u);
  s.assign(std::string(100, 'x'));
  EXPECT_EQ(s, std::string(100, 'x'));
  vString empty;
  EXPECT_EQ(empty.assign("new"), "new");
}

TEST(vString, HoldsAnyByteIncludingNul) {
  // The length is passed because the constructor from a plain pointer would stop at the NUL after
  // "a".
  vString s("a\0b\xff", 4);
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1], '\0');
  EXPECT_EQ(s.c_str()[4], '\0');
  EXPECT_NE(s, vString("a"));
  EXPECT_LT(vString("a"), s);  // unsigned bytes: 0xff sorts last
  EXPECT_LT(vString("a\x01"), vString("a\xff"));
}

TEST(vString, AppendOfItsOwnText) {
  vString s("abc");
  // Sharing with t makes s unshare while its argument points into the shared bytes. Afterwards t
  // is the sole owner, so its insertion covers the unshared case.
  vString t = s;
  s.append(s.view());
  EXPECT_EQ(s, "abcabc");
  t.insert(1, t.view());
  EXPECT_EQ(t, "aabcbc");
}

TEST(vString, SubstringsAndSearch) {
  vString s("Veltrane-KDT");
  EXPECT_EQ(s.substr(9), "KDT");
  EXPECT_EQ(s.substr(100), "");
  // The two owners are s and the temporary that substr returns.
  EXPECT_EQ(s.substr(0, 100).useCount(), 2u);  // the whole text is shared, not copied
  EXPECT_TRUE(s.containsIgnoreCase("VELTRANE"));
  EXPECT_EQ(s.findIgnoreCase("kdt"), 9u);
  EXPECT_EQ(s.findIgnoreCase("kdtx"), vString::npos);
  EXPECT_EQ(s.toLower(), "veltrane-kdt");
  EXPECT_EQ(s.toUpper(), "VELTRANE-KDT");
  EXPECT_EQ(vString("abc").compareIgnoreCase("ABD"), -1);
  EXPECT_TRUE(vString("Path").equalsIgnoreCase("pATH"));
  EXPECT_EQ(vString("Path").hashIgnoreCase(), vString("PATH").hashIgnoreCase());
}

TEST(vString, CollectableProtocol) {
  vString a("x"), b("x"), c("y");
  EXPECT_EQ(a.classID(), 263);
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.isEqual(c));
  EXPECT_LT(a.compareTo(c), 0);
  EXPECT_GT(c.compareTo(a), 0);
  auto copy = a.copy();
  EXPECT_TRUE(copy->isEqual(a));
  // copy() uses the copy constructor, so the clone has the very same bytes at the same address.
  EXPECT_EQ(static_cast<vString&>(*copy).data(), a.data());
}

}  // namespace

// Pattern splitting, the dialect's translation, and the rules that choose a match.
#include "support/vPattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// gtest prints matches through this (found by argument-dependent lookup).
void PrintTo(const vMatch& m, std::ostream* os) {
  *os << "{" << m.start << ", " << m.length << "}";
}

namespace {

TEST(vPatternTest, SplitsIntoAlternatives) {
  struct Case {
    std::string text;
    std::vector<std::string> alternatives;
  };
  const Case cases[] = {
      {"a|", {"a"}},
      {"|a", {"a"}},
      {"a||b", {"a", "b"}},
      {"|", {}},
      {"", {}},
      {"x\\|y", {"x|y"}},
      {"%[^%]+%|\\$[^/$\\\\]+", {"%[^%]+%", "\\$[^/$\\\\]+"}},
      {"a\\\\|b", {"a\\\\", "b"}},  // an escaped backslash does not escape the bar
      {"a\\", {"a\\"}},
      {"\\a|b", {"\\a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(vPattern(c.text).alternatives(), c.alternatives) << c.text;
}

struct SearchCase {
  std::string pattern;
  std::string text;
  std::ptrdiff_t start;
  vMatch expected;
};

TEST(vPatternTest, ChoosesAmongAlternatives) {
  const SearchCase cases[] = {
      {"ab|abc", "abcd", 0, {0, 3}},  // same start: the longer wins
      {"abc|ab", "abcd", 0, {0, 3}},
      {"b|ab", "xab", 0, {1, 2}},  // the earlier start wins
      {"ab|b", "xab", 0, {1, 2}},
      {"q|b", "abab", 2, {3, 1}},
      {"x\\|y", "ax|y", 0, {1, 3}},
      {"%[^%]+%|\\$[^/$\\\\]+", "a/$HOME\\b", 0, {2, 5}},
      {"%[^%]+%|\\$[^/$\\\\]+", "%A%%B%", 3, {3, 3}},
      {"%[^%]+%|\\$[^/$\\\\]+", "%%", 0, {}},
      {"[|ok", "look", 0, {2, 2}},  // the invalid alternative matches nothing, the other works
      {"a*", "bbb", 0, {}},         // only empty matches
      {"x*", "bxx", 0, {1, 2}},     // the empty match at 0 is skipped
      {"^$", "", 0, {}},
      {"a", "a", 1, {}},
      {"a", "a", 5, {}},
      {"a", "a", -1, {}},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(vPattern(c.pattern).search(c.text, c.start), c.expected)
        << c.pattern << " on " << c.text << " from " << c.start;
}

TEST(vPatternTest, DialectOfOneExpression) {
  const SearchCase cases[] = {
      // the path patterns
      {"[/\\\\]", "ab/c", 0, {2, 1}},
      {"[/\\\\]", "ab\\c", 0, {2, 1}},
      {"^[/\\\\]", "\\a", 0, {0, 1}},
      {"^[/\\\\]", "a\\b", 0, {}},
      {"^[/\\\\]", "a\\b", 1, {}},  // "^" is the start of the text, not of the search
      {"[^/\\\\]*", "C:\\a", 0, {0, 2}},
      {"[^.]*$", "C:\\my.dir\\file", 0, {6, 8}},
      {"^[a-zA-Z]:", "C:\\x", 0, {0, 2}},
      {"^[a-zA-Z]:", "xC:", 0, {}},
      {":$", "C:", 0, {1, 1}},
      {":$", "C:x", 0, {}},
      // elements
      {"a.c", "a\nc", 0, {0, 3}},  // "." is any character
      {"a+?", "aa", 0, {0, 2}},    // greedy, never lazy
      {"a**", "aaa", 0, {0, 3}},
      {"ab?c", "xac", 0, {1, 2}},
      {"*a", "x*a", 0, {1, 2}},  // a leading repetition sign is literal
      {"^*", "*", 0, {0, 1}},
      {"a$b", "xa$b", 0, {1, 3}},  // "$" inside is literal
      {"a^", "a^", 0, {0, 2}},     // "^" inside is literal
      {"\\.", "a.b", 0, {1, 1}},
      {"\\[x", "[x", 0, {0, 2}},
      {"\\*+", "a**", 0, {1, 2}},
      {"(a)", "x(a)", 0, {1, 3}},  // no grouping: parentheses and braces are literal
      {"a{2}", "aa{2}", 0, {1, 4}},
      {"a\\", "a\\", 0, {0, 2}},  // a final backslash is literal
      // bracket expressions
      {"[]a]+", "x]a]", 0, {1, 3}},
      {"[^]a]+", "]ab", 0, {2, 1}},
      {"[a-]+", "x-a-", 0, {1, 3}},
      {"[\\]]", "a]", 0, {1, 1}},
      {"[0-9]+", "ab123c", 0, {2, 3}},
      {"[^\n\r]+", "convert\r\nC:\\doc.fm\n", 0, {0, 7}},
      {"[^\n\r]+", "convert\r\nC:\\doc.fm\n", 7, {9, 9}},
      // bytes beyond ASCII are single characters
      {"\xe9+", "a\xe9\xe9", 0, {1, 2}},
      {"[\xe0-\xff]", "ab\xfc", 0, {2, 1}},
      {".", std::string("\0", 1), 0, {0, 1}},
  };
  for (const SearchCase& c : cases)
    EXPECT_EQ(vPattern(c.pattern).search(c.text, c.start), c.expected)
        << c.pattern << " on " << c.text << " from " << c.start;
}

TEST(vPatternTest, InvalidExpressionsMatchNothing) {
  for (const char* bad : {"[", "[a", "[^", "[z-a]", "a[b", "[\\]"}) {
    vPattern p(bad);
    ASSERT_EQ(p.alternatives().size(), 1u) << bad;
    EXPECT_FALSE(p.isValid(0)) << bad;
    EXPECT_FALSE(p.search("[a]z-a\\", 0).found()) << bad;
  }
}

TEST(vPatternTest, CompilesABoundedNumberOfAlternatives) {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += 'x';
    text += std::to_string(i);
    text += "y|";
  }
  vPattern p(text);
  ASSERT_EQ(p.alternatives().size(), 2000u);
  EXPECT_TRUE(p.isValid(vPattern::kMaxAlternatives - 1));
  EXPECT_FALSE(p.isValid(vPattern::kMaxAlternatives));
  EXPECT_EQ(p.search("..x1000y", 0), (vMatch{2, 6}));
  EXPECT_FALSE(p.search("..x1500y", 0).found());
}

TEST(vPatternTest, CopiesMatchAlike) {
  vPattern a("b|ab");
  vPattern b = a;
  vPattern c("zz");
  c = a;
  for (const vPattern* p : {&a, &b, &c}) EXPECT_EQ(p->search("xab", 0), (vMatch{1, 2}));
}

// The scan must agree with independent searches for every start it is given.
TEST(vPatternTest, ScanAgreesWithSearch) {
  std::mt19937 rng(12345);
  const char* patterns[] = {"ab|b", "a*|ba", "[ab]+|c", "b?a$|^a", "%[^%]+%|\\$[^/$\\\\]+"};
  for (const char* text : patterns) {
    vPattern p(text);
    for (int round = 0; round < 200; ++round) {
      std::string subject;
      int n = static_cast<int>(rng() % 12);
      for (int i = 0; i < n; ++i) subject.push_back("abc%$/"[rng() % 6]);
      vPatternScan scan(p, subject);
      std::ptrdiff_t start = 0;
      while (start <= static_cast<std::ptrdiff_t>(subject.size())) {
        ASSERT_EQ(scan.search(start), p.search(subject, start))
            << text << " on " << subject << " from " << start;
        start += static_cast<std::ptrdiff_t>(rng() % 3);
      }
    }
  }
}

}  // namespace

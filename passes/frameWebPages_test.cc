#include "passes/frameWebPages.h"

#include <gtest/gtest.h>

namespace {

struct SelfLinkCase {
  const char* page;
  const char* expected;
  int dropped;
};

const std::vector<std::string> kSelf = {"a.htm", "out/a.htm"};

const SelfLinkCase kSelfLinkCases[] = {
    // One page: every link of the navigation leads to it, so the navigation goes whole.
    {"<nav class=\"pages\"><a href=\"a.htm\">First</a> <a href=\"a.htm\" rel=\"prev\">Previous"
     "</a> <span>Page 1 of 1</span></nav>\n<p>x</p>",
     "<p>x</p>", 2},
    // The first of two pages keeps its way on.
    {"<nav><a href=\"a.htm\">First</a> <a HREF=\"b.htm\">Next</a></nav>",
     "<nav><a HREF=\"b.htm\">Next</a></nav>", 1},
    // A link to a place in the page, another page and a name that only starts alike stay.
    {"<a href=\"a.htm#x\">x</a> <a href=\"ba.htm\">y</a> <a name=\"a.htm\">z</a>",
     "<a href=\"a.htm#x\">x</a> <a href=\"ba.htm\">y</a> <a name=\"a.htm\">z</a>", 0},
    // A navigation without links of its own is not the converter's to drop.
    {"<nav><span>1</span></nav>", "<nav><span>1</span></nav>", 0},
    // Any of the page's names; CR LF after the navigation goes with it.
    {"<nav><a href=\"out/a.htm\">First</a></nav>\r\n<p>", "<p>", 1},
    // Tags and names in capitals are the same tags and names.
    {"<P><A HREF=\"a.htm\">Here</A> <a href=\"a.htm#top\">Top</a></P>",
     "<P><a href=\"a.htm#top\">Top</a></P>", 1},
    // A tag left open is left alone.
    {"<a href=\"a.htm\">First", "<a href=\"a.htm\">First", 0},
    // Links one after another, and the navigations around them, each judged on its own.
    {"<nav><a href=\"a.htm\">1</a> <a href=\"a.htm\">2</a> </nav>\nx<a href=\"a.htm\">3</a>"
     "<nav><a href=\"a.htm\">4</a><a href=\"b.htm\">5</a></nav><nav></nav>y",
     "x<nav><a href=\"b.htm\">5</a></nav>y", 4},
};

TEST(frameDropSelfLinks, LeavesOutLinksToThePageAndNavigationLeftEmpty) {
  for (const SelfLinkCase& c : kSelfLinkCases) {
    vString page(c.page);
    EXPECT_EQ(frameDropSelfLinks(page, kSelf), c.dropped) << c.page;
    EXPECT_EQ(page.str(), c.expected) << c.page;
  }
}

std::string Joined(const std::vector<std::string_view>& pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

TEST(frameDropSelfLinks, APageInPiecesLosesWhatItWouldLoseWhole) {
  // Cut in two and in three at every place, with an empty piece between: whatever a cut runs
  // through (a tag, a name, a navigation), the text that stays is the same.
  for (const SelfLinkCase& c : kSelfLinkCases) {
    const std::string_view page(c.page);
    for (std::size_t i = 0; i <= page.size(); ++i) {
      for (std::size_t j = i; j <= page.size(); j += 3) {
        std::vector<std::string_view> pieces = {
            page.substr(0, i), {}, page.substr(i, j - i), page.substr(j)};
        EXPECT_EQ(frameDropSelfLinks(pieces, kSelf), c.dropped) << c.page << " cut at " << i;
        EXPECT_EQ(Joined(pieces), c.expected) << c.page << " cut at " << i << ", " << j;
      }
    }
  }
}

}  // namespace

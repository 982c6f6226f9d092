#include "passes/frameWebPages.h"

#include <gtest/gtest.h>

namespace {

struct SelfLinkCase {
  const char* page;
  const char* expected;
  int dropped;
};

TEST(frameDropSelfLinks, LeavesOutLinksToThePageAndNavigationLeftEmpty) {
  const std::vector<std::string> self = {"a.htm", "out/a.htm"};
  const SelfLinkCase cases[] = {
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
      // A tag left open is left alone.
      {"<a href=\"a.htm\">First", "<a href=\"a.htm\">First", 0},
      // Links one after another, and the navigations around them, each judged on its own.
      {"<nav><a href=\"a.htm\">1</a> <a href=\"a.htm\">2</a> </nav>\nx<a href=\"a.htm\">3</a>"
       "<nav><a href=\"a.htm\">4</a><a href=\"b.htm\">5</a></nav><nav></nav>y",
       "x<nav><a href=\"b.htm\">5</a></nav>y", 4},
  };
  for (const SelfLinkCase& c : cases) {
    vString page(c.page);
    EXPECT_EQ(frameDropSelfLinks(page, self), c.dropped) << c.page;
    EXPECT_EQ(page.str(), c.expected) << c.page;
  }
}

}  // namespace

// The run's index: merging, sorting, grouping and ranges.
#include "passes/frameIndexList.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const frameIndexNode& n) {
  std::string s;
  for (const auto& r : n.text) s += r.text;
  return s;
}

// The groups as "H: a(refs) [b(refs) ...]" lines, children in brackets.
std::string Outline(const std::vector<frameIndexNode>& nodes) {
  std::string s;
  for (const auto& n : nodes) {
    s += (s.empty() ? "" : " ") + Text(n) + "(";
    for (std::size_t i = 0; i < n.refs.size(); ++i) {
      const auto& r = n.refs[i];
      // Only anchors are printed, so "1-8" shows which markers were paired but not on which pages
      // they stand.
      s += (i ? "," : "") + r.from.anchor + (r.range ? "-" + r.to.anchor : "");
    }
    s += ")";
    if (!n.children.empty()) s += "[" + Outline(n.children) + "]";
  }
  return s;
}

std::vector<std::string> Lines(const frameIndexList& list) {
  std::vector<std::string> out;
  for (const auto& g : list.Groups()) out.push_back(g.heading + ": " + Outline(g.nodes));
  return out;
}

// Markers go through the real parser, so the order of these calls stands for document order, and
// the anchors in the expected lines tell which call made a reference.
void Add(frameIndexList& list, const char* marker, const char* page, const char* anchor) {
  list.Add(frameParseIndexMarker(marker), {page, anchor});
}

TEST(frameIndexList, MergesSortsAndGroups) {
  frameIndexList list;
  Add(list, "tables:rules;zebra", "a.htm", "1");
  // The bracketed key files "The Act" under A, although its text begins with T.
  Add(list, "The Act[Act];tables:captions", "a.htm", "2");
  // Merging goes by exact text: "Tables" and "tables" stay two nodes side by side in the same
  // group, since only the sorting disregards case.
  Add(list, "Tables:rules", "b.htm", "3");
  Add(list, "1996 Act;apple", "b.htm", "4");
  // The same text as in the first marker, so its place joins that node's references: rules(1,5).
  Add(list, "tables:rules", "b.htm", "5");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{
                             "Symbols: 1996 Act(4)",
                             "A: The Act(2) apple(4)",
                             "T: Tables()[rules(3)] tables()[captions(2) rules(1,5)]",
                             "Z: zebra(1)",
                         }));
}

TEST(frameIndexList, RangesPairStartWithEnd) {
  frameIndexList list;
  Add(list, "<$startrange>fees:late", "a.htm", "1");
  // A second start before any end nests: the end at 7 closes this one and the end at 8 closes the
  // start at 1, hence 1-8 and 2-7, listed in the order of the starts.
  Add(list, "<$startrange>fees:late", "a.htm", "2");
  Add(list, "<$endrange>fees:late", "b.htm", "7");
  Add(list, "<$endrange>fees:late", "b.htm", "8");
  Add(list, "<$endrange>fees:early", "b.htm", "9");   // no start: a single place
  Add(list, "<$startrange>fines", "b.htm", "10");     // never ended: a single place
  Add(list, "fees:waived<$nopage>", "b.htm", "11");   // listed, without a reference
  EXPECT_EQ(Lines(list), (std::vector<std::string>{
                             "F: fees()[early(9) late(1-8,2-7) waived()] fines(10)",
                         }));
  const auto groups = list.Groups();
  // Child 1 is "late", sorted after "early"; its first reference starts at 1 and must carry the
  // page of its end as well.
  EXPECT_EQ(groups[0].nodes[0].children[1].refs[0].to, (frameIndexPlace{"b.htm", "8"}));
}

TEST(frameIndexList, EmptyWhenNothingAdded) {
  frameIndexList list;
  // Separators and blanks alone parse to no entries, so the list gets an empty vector and must
  // stay empty.
  Add(list, " ; : ", "a.htm", "1");
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.Groups().empty());
}

}  // namespace

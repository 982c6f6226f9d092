#include "passes/frameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mif/framePass.h"

namespace {

// A cell as MIF lists it: its text, whether that counts as text, and its straddle.
struct In {
  std::string text;
  int columns = 1, rows = 1;
};
struct InRow {
  int group;
  std::vector<In> cells;
};

// Rows as "group:text@column/columnsxrows text@..." joined by " | ".
std::string Render(const std::vector<frameTable::Row>& rows) {
  std::string out;
  for (const frameTable::Row& row : rows) {
    if (!out.empty()) out += " | ";
    out += std::to_string(row.group) + ":";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string at -O3.
    for (const frameTable::Cell& cell : row.cells) {
      out += ' ';
      out += cell.html.str() + "@" + std::to_string(cell.column) + "/" +
             std::to_string(cell.columns) + "x" + std::to_string(cell.rows);
    }
  }
  return out;
}

std::string Build(int width, const std::vector<InRow>& rows) {
  frameTable table(width);
  int group = 0;
  for (const InRow& row : rows) {
    if (row.group != group) table.BeginGroup(group = row.group);
    table.BeginRow();
    for (const In& cell : row.cells)
      table.AddCell(vString(cell.text), !cell.text.empty(), cell.columns, cell.rows);
    table.EndRow();
  }
  return Render(table.Finish());
}

constexpr int H = frameRowsHeading, B = frameRowsBody, F = frameRowsFooting;

struct Case {
  const char* name;
  int width;
  std::vector<InRow> rows;
  const char* expected;
};

TEST(frameTable, PlacesStraddlesAsHtmlNeedsThem) {
  const Case cases[] = {
      {"plain grid", 2, {{H, {{"a"}, {"b"}}}, {B, {{"c"}, {"d"}}}, {F, {{"e"}, {"f"}}}},
       "1: a@0/1x1 b@1/1x1 | 2: c@0/1x1 d@1/1x1 | 3: e@0/1x1 f@1/1x1"},
      // MIF lists the position a column straddle covers; its text joins the straddling cell.
      {"column straddle", 3, {{B, {{"a", 2}, {""}, {"b"}}}, {B, {{"c"}, {"d"}, {"e"}}}},
       "2: a@0/2x1 b@2/1x1 | 2: c@0/1x1 d@1/1x1 e@2/1x1"},
      {"covered text is kept", 2, {{B, {{"a", 2}, {"lost?"}}}, {B, {{"c"}, {"d"}}}},
       "2: alost?@0/2x1 | 2: c@0/1x1 d@1/1x1"},
      {"row straddle", 2, {{B, {{"a", 1, 2}, {"b"}}}, {B, {{""}, {"d"}}}},
       "2: a@0/1x2 b@1/1x1 | 2: d@1/1x1"},
      {"both at once", 3,
       {{B, {{"a", 2, 2}, {""}, {"b"}}}, {B, {{""}, {""}, {"c"}}}, {B, {{"d"}, {"e"}, {"f"}}}},
       "2: a@0/2x2 b@2/1x1 | 2: c@2/1x1 | 2: d@0/1x1 e@1/1x1 f@2/1x1"},
      // A row span cannot leave its row group, nor the table.
      {"span cut at the group's end", 1, {{H, {{"a", 1, 3}}}, {B, {{"b"}}}},
       "1: a@0/1x1 | 2: b@0/1x1"},
      {"span cut at the table's end", 1, {{B, {{"a", 1, 5}}}, {B, {{""}}}},
       "2: a@0/1x1"},
      // Rows in which no cell begins are left out, the spans over them shrinking.
      {"row covered whole", 1, {{B, {{"a", 1, 3}}}, {B, {{""}}}, {B, {{""}}}, {B, {{"b"}}}},
       "2: a@0/1x1 | 2: b@0/1x1"},
      {"empty row", 2, {{B, {{"a"}, {"b"}}}, {B, {}}, {B, {{"c"}, {"d"}}}},
       "2: a@0/1x1 b@1/1x1 | 2: c@0/1x1 d@1/1x1"},
      // A column in which no cell begins is left out too.
      {"column covered whole", 3, {{H, {{"a", 2}, {""}, {"b"}}}, {B, {{"c", 2}, {""}, {"d"}}}},
       "1: a@0/1x1 b@1/1x1 | 2: c@0/1x1 d@1/1x1"},
      {"column span cut at the table's width", 2, {{B, {{"a"}, {"b", 9}}}, {B, {{"c"}, {"d"}}}},
       "2: a@0/1x1 b@1/1x1 | 2: c@0/1x1 d@1/1x1"},
      {"hostile spans without a width", 0, {{B, {{"a", 2000000000, 2000000000}}}},
       "2: a@0/1x1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.width, c.rows), c.expected) << c.name;
}

TEST(frameTable, HostileStraddlesStayBounded) {
  // Every cell asks for the largest spans there are, in a table of unknown width: each row's
  // first cell covers the next 999 positions, and its row span covers every later row.
  frameTable table(0);
  table.BeginGroup(frameRowsBody);
  for (int r = 0; r < 300; ++r) {
    table.BeginRow();
    for (int c = 0; c < 3000; ++c) table.AddCell(vString("x"), true, 2000000000, 2000000000);
    table.EndRow();
  }
  const std::vector<frameTable::Row>& rows = table.Finish();
  ASSERT_FALSE(rows.empty());
  for (const frameTable::Row& row : rows)
    for (const frameTable::Cell& cell : row.cells) {
      EXPECT_LE(cell.columns, frameTable::kMaxColumns);
      EXPECT_LE(cell.rows, static_cast<int>(rows.size()));
    }
}

}  // namespace

// frameTable: one table as the convert pass reads it, cell by cell in MIF order, until the whole
// table is known and its rows can be expanded. MIF lists every cell position of a row, also those
// a straddle covers; the table places each cell, writes a straddling cell once with its spans and
// skips the positions it covers. It keeps HTML fragments, never the parse.
#ifndef DOCWEAVE_PASSES_FRAMETABLE_H_
#define DOCWEAVE_PASSES_FRAMETABLE_H_

#include <cstddef>
#include <vector>

#include "support/vString.h"

class frameTable {
 public:
  // A straddle never spans more than HTML allows (colspan 1000, rowspan 65534), so a hostile
  // CellColumns or CellRows cannot make the table's bookkeeping or its markup grow without bound.
  static constexpr int kMaxColumns = 1000, kMaxRows = 65534;

  struct Cell {
    vString html;  // its paragraphs, each through its own paragraph style
    int columns = 1, rows = 1;
    int column = 0;  // the column it begins in
  };
  struct Row {
    int group = 0;  // frameRowGroup
    std::vector<Cell> cells;
  };

  // `columns`: the table's TblNumColumns (0 or less when unknown).
  explicit frameTable(int columns) : width_(columns > 0 ? columns : 0) {}

  void BeginGroup(int group);
  void BeginRow();
  void EndRow();
  // The next cell position of the current row. A position that a straddle covers is not
  // written: its text, when it has any, is added to the cell that covers it, so no word is lost.
  void AddCell(const vString& html, bool hasText, int columns, int rows);

  // Returns the rows, in MIF order, as HTML's table model needs them: row spans end with their
  // row group (they cannot leave thead, tbody or tfoot); a row in which no cell begins (all of it
  // straddled from above, or empty) is left out, and so is a column in which no cell begins, the
  // spans across it shrinking by one.
  const std::vector<Row>& Finish();

 private:
  struct Owner {
    std::size_t row = 0, cell = 0;
  };
  // A column that a straddle from an earlier row still covers.
  struct Carry {
    int rows = 0;  // rows below the current one it still covers
    Owner owner;
  };

  int width_;
  int group_ = 0;
  int column_ = 0;                    // the next MIF cell position of the current row
  std::vector<Carry> carry_;          // per column
  std::vector<Owner> coveredNow_;     // per column: the cell covering it in this row
  std::vector<char> coveredInRow_;    // per column: covered in this row
  std::vector<Row> rows_;

  void DropEmptyRows();
  void DropEmptyColumns();
};

#endif  // DOCWEAVE_PASSES_FRAMETABLE_H_

// Placing MIF's cells on the table's grid.
#include "passes/frameTable.h"

#include <algorithm>

// Places each listed cell position on a grid, writes a straddling cell once and sends the text of
// covered positions to the cell above them. Calls run BeginGroup, BeginRow, AddCell for each
// position and EndRow, with Finish last. carry_ tells what later rows inherit, while the two
// covered vectors describe the current row. Owners are indexes into rows_, which hold because rows
// and cells are only appended until Finish.
void frameTable::BeginGroup(int group) {
  group_ = group;
  // Straddles do not cross from one row group into the next.
  carry_.clear();
}

void frameTable::BeginRow() {
  rows_.push_back(Row{group_, {}});
  column_ = 0;
  // The row works on its own copy of the coverage, because AddCell writes carry_ for the rows
  // below while this row is still being read.
  coveredInRow_.assign(carry_.size(), 0);
  coveredNow_.assign(carry_.size(), Owner{});
  for (std::size_t c = 0; c < carry_.size(); ++c) {
    if (carry_[c].rows > 0) {
      coveredInRow_[c] = 1;
      coveredNow_[c] = carry_[c].owner;
      --carry_[c].rows;
    }
  }
}

void frameTable::EndRow() {
  column_ = 0;
}

void frameTable::AddCell(const vString& html, bool hasText, int columns, int rows) {
  if (rows_.empty()) BeginRow();
  std::size_t c = static_cast<std::size_t>(column_++);
  if (c < coveredInRow_.size() && coveredInRow_[c]) {
    const Owner& owner = coveredNow_[c];
    if (hasText && owner.row < rows_.size() && owner.cell < rows_[owner.row].cells.size())
      rows_[owner.row].cells[owner.cell].html += html;
    return;
  }
  columns = std::clamp(columns, 1, kMaxColumns);
  rows = std::clamp(rows, 1, kMaxRows);
  // With width 2, a cell at column 1 asking for 9 columns gets 1; a position past the width still
  // keeps one column.
  if (width_ > 0) columns = std::min(columns, std::max(1, width_ - static_cast<int>(c)));
  Row& row = rows_.back();
  // Taken before the push, so the cell count is the index the new cell will have.
  Owner owner{rows_.size() - 1, row.cells.size()};
  row.cells.push_back(Cell{html, columns, rows, static_cast<int>(c)});
  std::size_t end = c + static_cast<std::size_t>(columns);
  if (carry_.size() < end) carry_.resize(end);
  if (coveredInRow_.size() < end) {
    coveredInRow_.resize(end, 0);
    coveredNow_.resize(end);
  }
  for (std::size_t k = c; k < end; ++k) {
    // The cell's own column is not marked, since column_ has already moved past it.
    if (k > c) {
      coveredInRow_[k] = 1;
      coveredNow_[k] = owner;
    }
    if (rows > 1) carry_[k] = Carry{rows - 1, owner};
  }
}

const std::vector<frameTable::Row>& frameTable::Finish() {
  std::size_t end = rows_.size();
  for (std::size_t r = rows_.size(); r-- > 0;) {
    // Walking upwards, end is one past the last row of the current group, so a span of 3 in a
    // one-row heading is cut to 1.
    if (r + 1 < rows_.size() && rows_[r + 1].group != rows_[r].group) end = r + 1;
    int left = static_cast<int>(end - r);
    for (Cell& cell : rows_[r].cells) cell.rows = std::min(cell.rows, left);
  }
  // Spans must be cut first: a span of 5 over two rows becomes 2, then 1 when the covered row
  // goes. Uncut it would end at 4.
  DropEmptyRows();
  DropEmptyColumns();
  return rows_;
}

void frameTable::DropEmptyRows() {
  struct Active {
    Owner cell;
    int remaining;  // rows below the current one it still covers
  };
  std::vector<Active> active;
  std::vector<Row> kept;
  kept.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    bool empty = rows_[r].cells.empty();
    std::size_t at = kept.size();
    if (empty) {
      // Each active straddle covers this row, so it loses one row along with it. Owners here index
      // kept, not rows_.
      for (const Active& a : active) --kept[a.cell.row].cells[a.cell.cell].rows;
    } else {
      kept.push_back(std::move(rows_[r]));
    }
    // Counted down before this row's own straddles are added, as those start with the rows below
    // it.
    for (Active& a : active) --a.remaining;
    std::erase_if(active, [](const Active& a) { return a.remaining <= 0; });
    if (!empty)
      for (std::size_t c = 0; c < kept[at].cells.size(); ++c)
        if (kept[at].cells[c].rows > 1) active.push_back({Owner{at, c}, kept[at].cells[c].rows - 1});
  }
  rows_ = std::move(kept);
}

void frameTable::DropEmptyColumns() {
  std::size_t width = 0;
  for (const Row& row : rows_)
    for (const Cell& cell : row.cells)
      width = std::max(width, static_cast<std::size_t>(cell.column + cell.columns));
  std::vector<char> begins(width, 0);
  for (const Row& row : rows_)
    for (const Cell& cell : row.cells) begins[static_cast<std::size_t>(cell.column)] = 1;
  // before[c]: the columns without a beginning cell left of c.
  std::vector<int> before(width + 1, 0);
  for (std::size_t c = 0; c < width; ++c) before[c + 1] = before[c] + (begins[c] ? 0 : 1);
  if (before[width] == 0) return;
  for (Row& row : rows_)
    for (Cell& cell : row.cells) {
      std::size_t first = static_cast<std::size_t>(cell.column);
      std::size_t last = first + static_cast<std::size_t>(cell.columns);
      // For cells at columns 0 (two wide) and 2, before is 0, 0, 1, 1: the first shrinks to one
      // column and the second moves to column 1.
      cell.columns -= before[last] - before[first + 1];
      cell.column -= before[first];
    }
}

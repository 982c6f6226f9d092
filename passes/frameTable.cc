// Placing MIF's cells on the table's grid.
#include "passes/frameTable.h"

#include <algorithm>

void frameTable::BeginGroup(int group) {
  group_ = group;
  // Straddles do not cross from one row group into the next.
  carry_.clear();
}

void frameTable::BeginRow() {
  rows_.push_back(Row{group_, {}});
  column_ = 0;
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
  columns = std::clamp(columns, 1, kMaxSpan);
  rows = std::clamp(rows, 1, kMaxSpan);
  if (width_ > 0) columns = std::min(columns, std::max(1, width_ - static_cast<int>(c)));
  Row& row = rows_.back();
  Owner owner{rows_.size() - 1, row.cells.size()};
  row.cells.push_back(Cell{html, columns, rows});
  std::size_t end = c + static_cast<std::size_t>(columns);
  if (carry_.size() < end) carry_.resize(end);
  if (coveredInRow_.size() < end) {
    coveredInRow_.resize(end, 0);
    coveredNow_.resize(end);
  }
  for (std::size_t k = c; k < end; ++k) {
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
    if (r + 1 < rows_.size() && rows_[r + 1].group != rows_[r].group) end = r + 1;
    int left = static_cast<int>(end - r);
    for (Cell& cell : rows_[r].cells) cell.rows = std::min(cell.rows, left);
  }
  return rows_;
}

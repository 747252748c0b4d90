#include "widgets/string_grid.h"

#include <algorithm>

namespace horone {

StringGrid::StringGrid(std::string name, Control* parent, Rect design, int tabOrder)
    : Control(Kind::StringGrid, std::move(name), parent, design, tabOrder) {
  colWidths_.fill(DefaultColWidth());
  cells_.Resize(2);
}

void StringGrid::SetRowCount(int rows) {
  rows = std::max(rows, FixedRows() + 1);
  if (rows == RowCount()) return;
  cells_.Resize(rows);
  if (row_ >= rows) row_ = rows - 1;
  Notify(Change::RowCount);
}

std::string_view StringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= kColumns || row < 0 || row >= RowCount()) return {};
  return cells_.Cell(col, row);
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || col >= kColumns || row < 0 || row >= RowCount()) return;
  cells_.SetCell(col, row, text);
  Notify(Change::Cell, row);
}

void StringGrid::SetRows(int rows, int first,
                         const std::function<std::array<std::string_view, kColumns>(int row)>& cells) {
  rows = std::max(rows, FixedRows() + 1);
  cells_.Resize(rows);
  if (row_ >= rows) row_ = rows - 1;
  for (int row = std::max(first, 0); row < rows; ++row) {
    const auto texts = cells(row);
    for (int col = 0; col < kColumns; ++col) cells_.SetCell(col, row, texts[static_cast<std::size_t>(col)]);
  }
  Notify(Change::RowCount);
  // Rows that were there before have new texts too (the empty last row
  // becomes the first new line): each is told, so a view draws it again.
  for (int row = std::max(first, FixedRows()); row < rows; ++row) Notify(Change::Cell, row);
}

void StringGrid::MarkRow(int row) {
  if (row < FixedRows() || row >= RowCount() || cells_.Marked(row)) return;
  cells_.SetMarked(row, true);
  Notify(Change::Cell, row);
}

void StringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= kColumns) return;
  colWidths_[static_cast<size_t>(col)] = width;
  Notify(Change::ColWidth, col);
}

void StringGrid::SetRow(int row) {
  if (row < FixedRows() || row >= RowCount()) return;
  bool canSelect = true;
  if (onSelectCell) onSelectCell(0, row, canSelect);
  if (!canSelect) return;
  row_ = row;
  Notify(Change::CurrentRow);
}

}  // namespace horone

// The string grid: the chat log's model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "widgets/control.h"
#include "widgets/grid_store.h"

namespace horone {

// The log grid: rows of five cells, row 0 the header. The cells live in a
// GridStore, built for a log that never ends (see grid_store.h).
class StringGrid : public Control {
 public:
  static constexpr int kColumns = GridStore::kColumns;
  StringGrid(std::string name, Control* parent, Rect design, int tabOrder);

  // Select-cell: (column, row, may-select).
  std::function<void(int col, int row, bool& canSelect)> onSelectCell;

  int RowCount() const { return cells_.Rows(); }
  void SetRowCount(int rows);
  int FixedRows() const { return 1; }
  // The text stays valid until the cell is set again or its row is cut off.
  std::string_view Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);
  // Many rows at once: the grid gets `rows` rows, and rows [first, rows)
  // the cells `cells` gives; the view hears of it once (its row count,
  // every row it shows drawn again), not once a cell.
  void SetRows(int rows, int first, const std::function<std::array<std::string_view, kColumns>(int row)>& cells);
  // A row marked to stand out (an alert) stays marked for as long as it is
  // in the grid. Rows out of range are never marked.
  bool RowMarked(int row) const { return row >= FixedRows() && row < RowCount() && cells_.Marked(row); }
  void MarkRow(int row);
  int ColWidth(int col) const { return colWidths_[static_cast<size_t>(col)]; }
  void SetColWidth(int col, int width);
  // The user dragged a column's divider: the model takes the width, raising
  // nothing (the real control shows it already).
  void UserSetColWidth(int col, int width) {
    if (col >= 0 && col < kColumns) colWidths_[static_cast<size_t>(col)] = width;
  }
  int DefaultColWidth() const { return 100; }
  // A text that a column's cells never exceed in width (a date, a time):
  // where a screen's font draws it wider than the width the program sets,
  // the view widens the column to show it whole. Not stored, no event.
  void SetColFitText(int col, std::string text) {
    if (col >= 0 && col < kColumns) fitTexts_[static_cast<size_t>(col)] = std::move(text);
  }
  const std::string& ColFitText(int col) const { return fitTexts_[static_cast<size_t>(col)]; }
  int DefaultRowHeight() const { return 17; }

  int Row() const { return row_; }
  // Makes `row` current, raising select-cell first (the program's auto-scroll
  // and the user's clicks and keys alike). The header row cannot be current.
  void SetRow(int row);
  void UserSelectRow(int row) { SetRow(row); }
  // Key-down: a handler that takes the key sets it to 0, and the grid then
  // does not handle it itself.
  std::function<void(std::uint16_t& key, ShiftState)> onKeyDown;
  // A click on a column's header; the headers are buttons only when it is
  // set before the view is made.
  std::function<void(int col)> onHeaderClick;
  void UserHeaderClick(int col) {
    if (onHeaderClick) onHeaderClick(col);
  }
  std::uint16_t UserKeyDown(std::uint16_t key, ShiftState shift) {
    if (onKeyDown) onKeyDown(key, shift);
    return key;
  }

 private:
  int row_ = 1;
  std::array<int, kColumns> colWidths_{};
  std::array<std::string, kColumns> fitTexts_;
  GridStore cells_;
};

}  // namespace horone

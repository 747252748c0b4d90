// Find in the log: Ctrl+F in the grid or the context menu's "検索..." opens
// the find box; Enter or F3 moves the grid's current row to the next row
// whose user or content holds the text (letter case ignored), Shift+F3 to the
// previous one, wrapping. Moving the row is a row selection like the user's,
// so the grid's commands then act on the row found.
#include "chatlog/log_search.h"

#include "layout/main_window.h"

namespace horone {

int FindLogRow(int lastRow, int current, bool forward, const std::function<bool(int row)>& matches) {
  if (lastRow < 1) return 0;
  int from = current;
  if (forward && (from < 0 || from > lastRow)) from = 0;
  if (!forward && (from < 1 || from > lastRow)) from = lastRow + 1;
  for (int step = 1; step <= lastRow; ++step) {
    const int row = forward ? (from + step - 1) % lastRow + 1 : ((from - step - 1) % lastRow + lastRow) % lastRow + 1;
    if (matches(row)) return row;
  }
  return 0;
}

int FindInGrid(const StringGrid& grid, Locale& locale, const std::string& pattern, bool forward) {
  return FindLogRow(grid.RowCount() - 2, grid.Row(), forward, [&](int r) {
    return locale.ContainsText(grid.Cell(log_column::kUser, r), pattern) ||
           locale.ContainsText(grid.Cell(log_column::kContent, r), pattern);
  });
}

}  // namespace horone

// The chat log's handlers: the intake of Edit1's lines, the commands on a
// logged row (they act on the row made current last), the daily files'
// switch, find and CSV export. Each hands on to chatlog/.
#include "app/form2.h"

#include <memory>

#include "chatlog/csv_export.h"
#include "chatlog/log_search.h"
#include "layout/main_window.h"

namespace horone {

void TForm2::Edit1Change() { intake_.Take(Edit1.Text()); }

void TForm2::StringGrid1SelectCell(int /*col*/, int row, bool& /*canSelect*/) { SelectedRow = row; }

void TForm2::a1Click() {
  const std::string user(StringGrid1.Cell(log_column::kUser, SelectedRow));
  if (user.empty() || user == log_column::kHeaders[log_column::kUser]) return;
  AddWatchedUser(user);
}

void TForm2::CopyCellToClipboard(int col) {
  const std::string text(StringGrid1.Cell(col, SelectedRow));
  if (text.empty() || text == log_column::kHeaders[col]) return;
  platform_.clipboard.SetText(text);
}

void TForm2::N1Click() { CopyCellToClipboard(log_column::kUser); }

void TForm2::N2Click() { CopyCellToClipboard(log_column::kContent); }

void TForm2::DailyLog1Click() {
  dailyLog_.UserSetEnabled(!dailyLog_.Enabled());
  DailyLog1.SetChecked(dailyLog_.Enabled());
}

// Find: Ctrl+F in the grid or the context menu's "検索..." opens the find
// box; Enter or F3 moves the grid's current row to the next matching row,
// Shift+F3 to the previous one. Moving the row is a row selection like the
// user's, so the grid's commands then act on the row found.
void TForm2::Find1Click() { FindBox.Show(); }

// The past-log window: from the grid's menu or Ctrl+Shift+F in the grid.
void TForm2::PastLog1Click() { PastLogBox.Show(); }

PastLogHidden TForm2::IgnoredLines() const {
  if (!ignore_.Any()) return {};
  // The rules as they stand at 検索, owned by the search's worker, which
  // compares the names with the locale's rule (safe on any thread).
  Locale* locale = &platform_.locale;
  auto rules = std::make_shared<const IgnoreRules>(
      ignore_.Snapshot([locale](std::string_view a, std::string_view b) { return locale->CompareText(a, b); }));
  return [rules](std::string_view user, std::string_view content) { return rules->Hides(user, content); };
}

void TForm2::FindInLog(bool forward) {
  const std::string pattern = FindBox.FindText.Text();
  if (pattern.empty()) {
    FindBox.ResultLabel.SetCaption("");
    return;
  }
  const int row = FindInGrid(StringGrid1, platform_.locale, pattern, forward);
  FindBox.ResultLabel.SetCaption(row == 0 ? "見つかりません" : "");
  if (row != 0) StringGrid1.SetRow(row);
}

void TForm2::StringGrid1KeyDown(std::uint16_t& key, ShiftState shift) {
  if (shift.alt) return;
  if (shift.ctrl && !shift.shift && key == kKeyF) {
    Find1Click();
    key = 0;
  } else if (shift.ctrl && shift.shift && key == kKeyF) {
    PastLog1Click();
    key = 0;
  } else if (!shift.ctrl && key == kKeyF3) {
    if (FindBox.FindText.Text().empty()) {
      Find1Click();
    } else {
      FindInLog(!shift.shift);
    }
    key = 0;
  }
}

void TForm2::SaveCsv1Click() { SaveGridAsCsv(platform_, StringGrid1); }

}  // namespace horone

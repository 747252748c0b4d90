#include "chatlog/intake.h"

#include <cstdio>

#include "base/text.h"
#include "game/game_windows.h"
#include "layout/main_window.h"

namespace horone {

std::int32_t IntakeEntries = 0;
std::int32_t IntakeExits = 0;
std::int32_t LoggedRows = 0;

namespace {

// The time cell: hour, minute and second as two digits each, joined by the
// locale's separator. (Built by hand: formatting through printf was the
// largest cost of a logged line.)
std::string TimeText(const LocalTime& t, const std::string& separator) {
  std::string text;
  text.reserve(6 + 2 * separator.size());
  for (const int v : {t.hour, t.minute, t.second}) {
    if (!text.empty()) text += separator;
    if (v >= 0 && v <= 99) {
      text += static_cast<char>('0' + v / 10);
      text += static_cast<char>('0' + v % 10);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d", v);
      text += buf;
    }
  }
  return text;
}

// Ends the intake of a non-empty change however its processing ends.
struct ExitCount {
  ~ExitCount() { ++IntakeExits; }
};

}  // namespace

void ChatIntake::Take(const std::string& text) {
  const LocalTime now = platform_.clock.Now();
  if (text.empty()) return;

  ++IntakeEntries;
  ExitCount exitCount;
  // A delivery that arrives while another line is being processed is
  // dropped. (The title read below sends the game nothing, so no delivery
  // can arrive inside it any more; the rule stays for any wait to come.)
  if (IntakeEntries != IntakeExits + 1) return;

  std::string line = text;
  const int crlf = Pos("\r\n", line);
  if (crlf > 0) Delete(line, crlf, 2);
  const int q = Pos(">", line);
  std::string user = Copy(line, 1, q - 1);
  const int tab = Pos("\t", user);
  if (tab > 0) Delete(user, tab, 1);
  std::string content = q > 0 ? line.substr(static_cast<size_t>(q)) : line;

  // The lists are asked only while they hold something: an ignored line
  // leaves the status bar as it was.
  const bool ignored = ignore_.Any() && ignore_.Hides(user, content);
  if (ignored) {
    ignore_.CountHidden(now);
    if (onIgnored) onIgnored();
  } else {
    bar_.SetPanelText(status_panel::kUser, user);
    bar_.SetPanelText(status_panel::kContent, content);
  }

  if (!switches_.logAllUsers && !watchList_.Watches(user)) return;
  if (ignored) {
    // An ignored line that would have been logged goes only to the day's file.
    if (dailyLog_.Enabled()) {
      dailyLog_.Append(now, {PlaceOfLine(), platform_.locale.ShortDate(now),
                             TimeText(now, platform_.locale.TimeSeparator()), user, content});
    }
    return;
  }

  ++LoggedRows;
  const int r = LoggedRows;
  grid_.SetRowCount(grid_.RowCount() + 1);

  const std::string place = PlaceOfLine();
  const std::string date = platform_.locale.ShortDate(now);
  const std::string time = TimeText(now, platform_.locale.TimeSeparator());
  grid_.SetCell(log_column::kPlace, r, place);
  grid_.SetCell(log_column::kDate, r, date);
  grid_.SetCell(log_column::kTime, r, time);
  grid_.SetCell(log_column::kUser, r, user);
  grid_.SetCell(log_column::kContent, r, content);
  if (dailyLog_.Enabled()) dailyLog_.Append(now, {place, date, time, user, content});
  if (onLogged) onLogged(r, user, content);

  if (switches_.autoScroll) grid_.SetRow(r + 1);
}

std::string ChatIntake::PlaceOfLine() {
  auto& desktop = platform_.desktop;
  if (const WindowHandle table = FindTableWindow(desktop)) {
    const std::string title = desktop.ReadTitle(table);
    return Copy(title, 1, Pos("卓", title) + 2);
  }
  return Copy(desktop.ReadTitle(FindLobby(desktop)), 1, 18);
}

}  // namespace horone

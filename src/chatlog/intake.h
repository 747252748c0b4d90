// The chat-line intake: every change of Edit1 is one line from the hook
// library, "\r\n" user "\t>" content. The line's user and content go to the
// status bar; a line of a watched user (or of anyone, when all users are
// logged) becomes a row of the log grid and, while the daily files are on,
// a line of the day's file. An ignored line (lists/ignore_lists.h) reaches
// neither the status bar nor the grid nor the alerts; were it logged, the
// day's file still records it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "chatlog/daily_log.h"
#include "lists/ignore_lists.h"
#include "lists/watch_list.h"
#include "ports/ports.h"
#include "widgets/controls.h"
#include "widgets/string_grid.h"

namespace horone {

// Counters of the intake, process-wide.
// Non-empty changes of Edit1 begun / finished (processed or dropped).
extern std::int32_t IntakeEntries;
extern std::int32_t IntakeExits;
// Lines logged so far; also the row of the newest logged line.
extern std::int32_t LoggedRows;

// The switches the intake reads as they are when it reads them.
struct IntakeSwitches {
  const bool& logAllUsers;
  const bool& autoScroll;
};

class ChatIntake {
 public:
  ChatIntake(Platform& platform, WatchList& watchList, IgnoreLists& ignore, StringGrid& grid, StatusBar& bar,
             DailyLog& dailyLog, IntakeSwitches switches)
      : platform_(platform),
        watchList_(watchList),
        ignore_(ignore),
        grid_(grid),
        bar_(bar),
        dailyLog_(dailyLog),
        switches_(switches) {}

  // One change of Edit1; `text` is the edit's text now.
  void Take(const std::string& text);

  // A line was logged as row `row` of the grid (its cells set, before the
  // auto-scroll moves to it).
  std::function<void(int row, std::string_view user, std::string_view content)> onLogged;
  // A line was ignored (and counted on its day, IgnoreLists::CountHidden).
  std::function<void()> onIgnored;

 private:
  // The place of a line: the table's name, else the lobby's title.
  std::string PlaceOfLine();

  Platform& platform_;
  WatchList& watchList_;
  IgnoreLists& ignore_;
  StringGrid& grid_;
  StatusBar& bar_;
  DailyLog& dailyLog_;
  IntakeSwitches switches_;
};

}  // namespace horone

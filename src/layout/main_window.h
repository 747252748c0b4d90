// Names for the numbers of the main window's layout that several subsystems
// share: the log grid's columns and the status bar's panels. A leaf header:
// every folder may include it, it includes nothing of the program.
#pragma once

namespace horone {

// The log grid's columns (row 0 is the header).
namespace log_column {
constexpr int kPlace = 0;
constexpr int kDate = 1;
constexpr int kTime = 2;
constexpr int kUser = 3;
constexpr int kContent = 4;
// The header row's text of each column.
constexpr const char* kHeaders[] = {"場所", "年月日", "時間", "ユーザ名", "内容"};
}  // namespace log_column

// The status bar's panels.
namespace status_panel {
constexpr int kUser = 0;        // the last line's user
constexpr int kContent = 1;     // the last line's content, or a daily-file failure; takes the width left
constexpr int kAutoScroll = 2;  // "自動スクロールオン" / "オフ"
constexpr int kAllUsers = 3;    // "全ユーザ出力中" / "指定ユーザ出力中"
constexpr int kCountdown = 4;   // time to the next auto-spectate run
}  // namespace status_panel

}  // namespace horone

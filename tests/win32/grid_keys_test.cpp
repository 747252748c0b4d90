// The log grid under a user's hands and eyes: marking rows with the keyboard
// and the mouse (real input through the X server, xdotool), dates and times
// whole in their columns at the layout's widths, and a list file that cannot
// be read at start.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// ホロネ with five logged lines, "user1" … "user5", and the empty row below.
void StartWithFiveRows(HoroneApp& app) {
  app.Start();
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(app.Deliver(L"\r\nuser" + std::to_wstring(i) + L"\t>line " + std::to_wstring(i)));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 6; }, kWait)) << "the five lines were not logged";
}

// The grid's copy-the-user command, chosen from the context menu that the
// menu key opens: the user it put on the clipboard, nothing when it put
// nothing there.
std::optional<std::wstring> CopiedFromTheMenuKey(HoroneApp& app) {
  clearClipboard();
  const DWORD cleared = GetClipboardSequenceNumber();
  if (!realKey("Menu")) return std::nullopt;
  HWND menu = waitForPopupMenu(app.App().pid(), kWait);
  if (!menu) return std::nullopt;
  choosePopupMenuItem(menu, GridMenuPlace(kN1));  // copies the user
  if (!waitUntil([&] { return GetClipboardSequenceNumber() != cleared; }, kWait)) return std::nullopt;
  waitUntil([&] { return findPopupMenu(app.App().pid()) == nullptr; }, kWait);
  return clipboardUnicodeText();
}

// Input that must arrive as a user's does: through the X server.
class RealInputGrid : public RealInputTest {};

TEST_F(RealInputGrid, ShiftWithTheRowKeysMarksARangeAndTheCommandsActOnTheRowTheKeysMovedTo) {
  HoroneApp app;
  ASSERT_NO_FATAL_FAILURE(StartWithFiveRows(app));
  HWND grid = app.Grid();
  auto marked = [&] { return testing::PrintToString(listViewSelectedItems(grid)); };
  ASSERT_TRUE(realClick(GridRowPoint(grid, 0)));
  ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{0}; }, kWait));
  struct Step {
    const char* keys;
    std::vector<int> marked;
    const wchar_t* copied;
  } steps[] = {
      {"shift+Down shift+Down", {0, 1, 2}, L"user3"},
      {"shift+Up", {0, 1}, L"user2"},
      {"shift+End shift+Up", {0, 1, 2, 3, 4}, L"user5"},
      {"shift+Home shift+Down", {0, 1}, L"user2"},
      {"shift+Next shift+Up", {0, 1, 2, 3, 4}, L"user5"},  // a page down reaches the empty row
      {"shift+Prior shift+Down", {0, 1}, L"user2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    const std::string keys = s.keys;
    for (size_t at = 0, next; at < keys.size(); at = next + 1) {
      next = keys.find(' ', at);
      if (next == std::string::npos) next = keys.size();
      ASSERT_TRUE(realKey(keys.substr(at, next - at)));
    }
    ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == s.marked; }, kWait))
        << "marked: " << marked();
    EXPECT_EQ(CopiedFromTheMenuKey(app), std::optional<std::wstring>(s.copied)) << "(nullopt: nothing was copied)";
    EXPECT_EQ(listViewSelectedItems(grid), s.marked) << "the copy changed the marking";
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(RealInputGrid, AShiftClickOrADragMarksARangeAndTheCommandsActOnTheRowWhereItStarted) {
  struct Case {
    const char* what;
    std::function<bool(HWND grid)> mark;  // from row 1 (item 0) to row 3 (item 2)
  } cases[] = {
      {"Shift-click",
       [](HWND grid) {
         return realClick(GridRowPoint(grid, 0)) && realClick(GridRowPoint(grid, 2), 1, {"shift"});
       }},
      {"drag", [](HWND grid) { return realDrag(GridRowPoint(grid, 0), GridRowPoint(grid, 2)); }},
      {"drag down and back up",
       [](HWND grid) {
         return realClick(GridRowPoint(grid, 4)) &&
                xdotool({"mousemove", std::to_string(GridRowPoint(grid, 0).x), std::to_string(GridRowPoint(grid, 0).y),
                         "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove",
                         std::to_string(GridRowPoint(grid, 4).x), std::to_string(GridRowPoint(grid, 4).y), "sleep",
                         "0.2", "mousemove", std::to_string(GridRowPoint(grid, 2).x),
                         std::to_string(GridRowPoint(grid, 2).y), "sleep", "0.2", "mouseup", "1"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HoroneApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithFiveRows(app));
    HWND grid = app.Grid();
    ASSERT_TRUE(c.mark(grid));
    ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{0, 1, 2}; }, kWait))
        << "marked: " << testing::PrintToString(listViewSelectedItems(grid));
    EXPECT_EQ(CopiedFromTheMenuKey(app), std::optional<std::wstring>(L"user1")) << "(nullopt: nothing was copied)";
    EXPECT_EQ(listViewSelectedItems(grid), (std::vector<int>{0, 1, 2}));
    // The auto-scroll's own move marks the new empty row alone, and a range
    // the keyboard marks next starts there.
    ASSERT_TRUE(app.Deliver(L"\r\nuser6\t>line 6"));
    ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{6}; }, kWait))
        << "marked after the auto-scroll: " << testing::PrintToString(listViewSelectedItems(grid));
    ASSERT_TRUE(realKey("shift+Up"));
    EXPECT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{5, 6}; }, kWait))
        << "marked: " << testing::PrintToString(listViewSelectedItems(grid));
    EXPECT_EQ(CopiedFromTheMenuKey(app), std::optional<std::wstring>(L"user6")) << "(nullopt: nothing was copied)";
    EXPECT_EQ(app.CloseAndWait(), 0u);
  }
}

// ------------------------------------------------------------ dates and times

// The runs of ink across a cell's picture: for each, its columns and how
// many rows its ink spans. Ink is a pixel far from the cell's background
// (its most common colour); the cell's outermost pixels (grid lines) are
// left out.
struct InkRun {
  int left, right, height;
};

std::vector<InkRun> InkRuns(const Image& cell) {
  std::map<uint32_t, int> counts;
  for (uint32_t p : cell.pixels) ++counts[p];
  uint32_t back = 0;
  int most = 0;
  for (auto [p, n] : counts) {
    if (n > most) most = n, back = p;
  }
  auto lum = [](uint32_t p) { return static_cast<int>((((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10); };
  auto ink = [&](int x, int y) { return std::abs(lum(cell.at(x, y)) - lum(back)) > 80; };
  std::vector<InkRun> runs;
  int top = cell.height, bottom = -1, start = -1;
  for (int x = 1; x <= cell.width - 1; ++x) {
    bool any = false;
    if (x < cell.width - 1) {
      for (int y = 1; y < cell.height - 1; ++y) {
        if (ink(x, y)) {
          any = true;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    if (any && start < 0) start = x;
    if (!any && start >= 0) {
      runs.push_back({start, x - 1, bottom - top + 1});
      start = -1;
      top = cell.height;
      bottom = -1;
    }
  }
  return runs;
}

TEST(MainWindow, ShowsItsLayoutWithWholeDatesAndTimesInTheirColumns) {
  HoroneApp app;
  app.StartWithClock("2026-12-13 23:59:58");
  HWND grid = app.Grid();
  ASSERT_TRUE(app.Deliver(L"\r\nmjfan\t>こんばんは"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, kWait));
  ASSERT_EQ(listViewSelectedItems(grid), std::vector<int>{1}) << "the logged row is not drawn as selected";
  // The date in the user's short format: year first under the Japanese
  // locale, month first under C.UTF-8.
  struct Column {
    int col;
    std::vector<std::wstring> texts;
  } columns[] = {{1, {L"2026/12/13", L"12/13/2026"}}, {2, {L"23:59:58"}}};
  const RECT row = listViewItemRect(grid, 0);
  for (const Column& c : columns) {
    const std::wstring text = app.Row(0)[c.col];
    SCOPED_TRACE(toUtf8(text));
    ASSERT_NE(std::find(c.texts.begin(), c.texts.end(), text), c.texts.end()) << "an unexpected cell text";
    // At least the layout's width; wider only as far as the text needs.
    ASSERT_GE(listViewColumnWidth(grid, c.col), S(60));
    int left = row.left;
    for (int col = 0; col < c.col; ++col) left += listViewColumnWidth(grid, col);
    RECT cell{left, row.top, left + listViewColumnWidth(grid, c.col), row.bottom};
    POINT topLeft{cell.left, cell.top}, bottomRight{cell.right, cell.bottom};
    ClientToScreen(grid, &topLeft);
    ClientToScreen(grid, &bottomRight);
    // The cell once its paint is done.
    const Image shot = captureWhenStill({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, kWait);
    writePng(shot, currentExeDir() + L"\\grid-cell-" + std::to_wstring(c.col) + L"-" + std::to_wstring(ScreenDpi()) +
                       L"dpi.png");
    const std::vector<InkRun> runs = InkRuns(shot);
    ASSERT_FALSE(runs.empty()) << "nothing drawn in the cell";
    int tallest = 0;
    for (const InkRun& r : runs) tallest = std::max(tallest, r.height);
    // Every character of the text drawn: its last one is a digit as tall as
    // the others (a cut text ends in the low dots of an ellipsis), and the
    // digits are all there (characters may touch, so a run can hold two).
    EXPECT_GE(runs.back().height * 10, tallest * 7) << "the text ends in something low (an ellipsis?)";
    int tallRuns = 0;
    for (const InkRun& r : runs) tallRuns += r.height * 10 >= tallest * 7;
    const int digits = static_cast<int>(std::count_if(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; }));
    EXPECT_GE(tallRuns, digits / 2 + 1);
    const int inkWidth = runs.back().right - runs.front().left + 1;
    EXPECT_GE(inkWidth, digits * S(4)) << "too narrow for the whole text";
    // Nor is the last digit cut at the grid line: it is at least half as
    // wide as the widest character.
    int widest = 0;
    for (const InkRun& r : runs) widest = std::max(widest, r.right - r.left + 1);
    EXPECT_GE((runs.back().right - runs.back().left + 1) * 2, widest) << "the last character is cut";
    // A column wider than the layout's is no wider than its text needs.
    if (shot.width > S(60)) {
      EXPECT_LE(shot.width - 1 - runs.back().right, S(6)) << "wider than the text needs";
    }
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

// ------------------------------------------------------ a list that cannot be read

TEST(ListFilesUnreadable, IsSaidAtStartInTheErrorBoxAndItsNamesGoBesideItAtExit) {
  HoroneApp app;
  app.WriteFile(L"userlist.txt", "kept\r\n");
  ExclusiveFileLock lock(app.File(L"userlist.txt"), false);
  ASSERT_TRUE(lock.locked());
  app.Start({}, /*waitShown=*/false);
  HWND box = waitForMessageBox(app.App().pid(), kWait);
  ASSERT_NE(box, nullptr) << "nothing said at start";
  EXPECT_EQ(messageBoxText(box), L"ファイル " + app.File(L"userlist.txt") + L" は開けません");
  ASSERT_NE(messageBoxIcon(box), nullptr) << "not the error box";
  const RECT icon = messageBoxIconRect(box);
  int red = 0;
  const Image picture = captureScreenRect(icon);
  for (uint32_t p : picture.pixels) {
    red += ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110;
  }
  EXPECT_GT(red, picture.width * picture.height / 8) << "not the error icon";
  pressDialogButton(box, IDOK);
  ASSERT_TRUE(waitForWindowGone(box, kWait));
  lock.release();

  HWND main = waitForTopLevelWindow({L"TForm2", L"ホロネ v1.01", app.App().pid(), true}, kWait);
  ASSERT_NE(main, nullptr);
  HWND list = findChild(main, L"ListBox");
  ASSERT_EQ(listBoxCount(list), 0);
  HWND field = nullptr;  // the watch list's entry field: the TEdit not directly on the window
  for (HWND h : childWindows(main, L"TEdit")) {
    if (GetParent(h) != main) field = h;
  }
  HWND add = findButton(main, L"追加");
  ASSERT_TRUE(field && add);
  for (const wchar_t* name : {L"タロウ", L"alice"}) {
    const int before = listBoxCount(list);
    typeText(field, name);
    clickButton(add);
    ASSERT_TRUE(waitUntil([&] { return listBoxCount(list) == before + 1; }, kWait));
  }
  const std::string stored = toCodePage(listBoxItem(list, 0) + L"\r\n" + listBoxItem(list, 1) + L"\r\n", 932);

  postCommand(main, kExit1);
  box = waitForMessageBox(app.App().pid(), kWait);
  ASSERT_NE(box, nullptr) << "nothing said at Exit";
  EXPECT_EQ(messageBoxText(box), L"ファイル " + app.File(L"userlist.txt") +
                                     L" は起動時に開けなかったため書き換えず、今回の内容を " +
                                     app.File(L"userlist.txt.new") + L" に保存しました");
  EXPECT_EQ(messageBoxIcon(box), nullptr) << "a report, not an error";
  pressDialogButton(box, IDOK);
  EXPECT_EQ(app.WaitExit(), 0u);
  EXPECT_EQ(app.ReadFile(L"userlist.txt"), "kept\r\n");
  EXPECT_EQ(app.ReadFile(L"userlist.txt.new"), stored);
  EXPECT_FALSE(app.Exists(L"msglist.txt.new")) << "the history was read: it went to its own file";
}

}  // namespace
}  // namespace horonetest

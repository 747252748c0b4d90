// What a user meets at the edges: a busy or hung game, error boxes, text
// that another program put into the input box, and input that arrives the
// way a user's hands make it (real mouse and keyboard events through the X
// server, with xdotool).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

HWND ComboEdit(const HoroneApp& app) { return FindWindowExW(app.ComboBox1(), nullptr, L"Edit", nullptr); }

// Empties the clipboard and returns a check that ホロネ has put something on
// it since. The check reads the sequence number only: a wait that opened the
// clipboard again and again would keep ホロネ from opening it.
std::function<bool()> ClipboardChangeAfterClearing() {
  clearClipboard();
  const DWORD cleared = GetClipboardSequenceNumber();
  return [cleared] { return GetClipboardSequenceNumber() != cleared; };
}

// The copy command's text on the clipboard, or nothing when the command put
// nothing there before the wait ran out.
std::optional<std::wstring> CopiedBy(const HoroneApp& app, WORD command) {
  const auto copied = ClipboardChangeAfterClearing();
  app.Command(command);
  if (!waitUntil(copied, kWait)) return std::nullopt;
  return clipboardUnicodeText();
}

// ホロネ with five logged lines, "user1" … "user5", and the empty row below.
void StartWithFiveRows(HoroneApp& app) {
  app.Start();
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(app.Deliver(L"\r\nuser" + std::to_wstring(i) + L"\t>line " + std::to_wstring(i)));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 6; }, kWait)) << "the five lines were not logged";
}

// Starts the stand-in game with a table window open under `title`, then
// ホロネ. Returns the table window, nullptr when it did not open.
HWND StartWithTable(HoroneApp& app, const std::wstring& title) {
  app.StartGame();
  if (!app.GameCommand("table open " + toUtf8(title))) return nullptr;
  HWND table = findTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid()});
  app.Start();
  return table;
}

// ------------------------------------------------------------------ busy game

TEST(BusyGame, AHungGamesTableTitleFillsThePlaceCellOfALineLoggedMeanwhile) {
  HoroneApp app;
  HWND table = StartWithTable(app, L"第7卓 東南戦 喰断あり");
  ASSERT_NE(table, nullptr) << "the table window did not open";
  ASSERT_TRUE(app.GameCommand("hang 60000"));
  ASSERT_TRUE(waitUntil([&] { return !isResponsive(table, 200); }, kWait)) << "the game never stopped answering";
  ASSERT_TRUE(app.Deliver(L"\r\nabc\t>while the game hangs"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, 60000)) << "the line was not logged";
  // Logged while the game still hangs, with the table's place.
  EXPECT_FALSE(isResponsive(table, 200));
  EXPECT_EQ(app.Row(0)[0], L"第7卓 ");
  EXPECT_EQ(app.Row(0)[3], L"abc");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

// A line still waiting on a hung game does not hold up the Exit command: the
// program has ended, its lists written, while the game is still hung.
TEST(BusyGame, ExitDoesNotWaitForALineTheGameHasNotTaken) {
  HoroneApp app;
  HWND table = StartWithTable(app, L"第3卓 東風戦");
  ASSERT_NE(table, nullptr) << "the table window did not open";
  ASSERT_TRUE(app.GameCommand("hang 90000"));
  ASSERT_TRUE(waitUntil([&] { return !isResponsive(table, 200); }, kWait)) << "the game never stopped answering";
  typeText(app.ComboBox1(), L"待ち");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  keyDown(ComboEdit(app), VK_RETURN);
  keyUp(ComboEdit(app), VK_RETURN);
  ASSERT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()).empty() && comboCount(app.ComboBox1()) == 1; }, kWait));
  app.Command(kExit1);
  EXPECT_EQ(app.WaitExit(), 0u);
  EXPECT_FALSE(isResponsive(table, 200)) << "ホロネ ended only once the game answered again";
  EXPECT_EQ(app.ReadFile(L"msglist.txt"), toCodePage(L"待ち", 932) + "\r\n");
  app.Game().terminate();
}

// ------------------------------------------------------------------ error boxes

// The error icon is the red one: no other standard icon has red in it.
int RedPixels(const RECT& screenRect) {
  const Image image = captureScreenRect(screenRect);
  int red = 0;
  for (uint32_t p : image.pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    red += r > 150 && g < 110 && b < 110;
  }
  return red;
}

TEST(ErrorBoxes, ErrorsCarryTheErrorIconAndHoronesOwnReportsArePlain) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> env;
    std::wstring settings;  // horone.INI
    WORD command;           // 0: none
    std::wstring text;
    bool errorIcon;
  } cases[] = {
      {"the list index error", {}, L"", kW1, L"リストのインデックスが範囲を超えています (-1)", true},
      {"a size that is not an integer", {}, L"[Form]\r\nFOW=abc\r\n", 0, L"'abc' は整数ではありません", true},
      {"the hook could not be installed", {{L"HOROHK_FAIL_INSTALL", L"1"}}, L"", 0, L"フックのインストールに失敗", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HoroneApp app;
    if (!c.settings.empty()) app.WriteFile(L"horone.INI", toCodePage(c.settings, 932));
    app.Start(c.env, /*waitShown=*/c.command != 0);
    if (c.command) app.Command(c.command);
    HWND box = waitForMessageBox(app.App().pid(), 60000);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(messageBoxText(box), c.text);
    EXPECT_EQ(dialogButtonTexts(box), std::vector<std::wstring>{L"OK"});
    if (c.errorIcon) {
      ASSERT_NE(messageBoxIcon(box), nullptr);
      const RECT r = messageBoxIconRect(box);
      ASSERT_GT(r.right - r.left, 0);
      EXPECT_GT(RedPixels(r), (r.right - r.left) * (r.bottom - r.top) / 8) << "not the error icon";
    } else {
      EXPECT_EQ(messageBoxIcon(box), nullptr);
    }
    pressDialogButton(box, IDOK);
    ASSERT_TRUE(waitForWindowGone(box, kWait));
    if (!app.Main()) {
      HWND main = waitForTopLevelWindow({L"TForm2", L"", app.App().pid()}, kWait);
      ASSERT_NE(main, nullptr);
      postMessage(main, WM_CLOSE, 0, 0);
      EXPECT_EQ(app.WaitExit(), 0u);
    } else {
      EXPECT_EQ(app.CloseAndWait(), 0u);
    }
  }
}

// ------------------------------------------------------------------ the text in the box

TEST(InputBox, TheTextSentIsTheTextTheBoxShowsEvenWhenSetWithoutNotification) {
  HoroneApp app;
  ASSERT_NE(StartWithTable(app, L"第2卓 東風戦"), nullptr) << "the table window did not open";
  typeText(app.ComboBox1(), L"typed");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  // Another program replaces the text without the edit-change notification.
  setText(app.ComboBox1(), L"外から", /*notify=*/false);
  ASSERT_EQ(comboText(app.ComboBox1()), L"外から");
  clickButton(app.ButtonNamed(L"送信"));
  ASSERT_TRUE(app.WaitJournal("sent table " + toUtf8(L"外から")));
  ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 1; }, kWait));
  EXPECT_EQ(comboItem(app.ComboBox1(), 0), L"外から");
  // And with Enter.
  setText(app.ComboBox1(), L"二つ目", /*notify=*/false);
  keyDown(ComboEdit(app), VK_RETURN);
  keyUp(ComboEdit(app), VK_RETURN);
  ASSERT_TRUE(app.WaitJournal("sent table " + toUtf8(L"二つ目")));
  ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 2; }, kWait));
  auto items = comboItems(app.ComboBox1());  // in the locale's order
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::wstring>{L"二つ目", L"外から"}));
  for (const auto& l : app.Journal()) EXPECT_NE(l, "sent table typed");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}


// ------------------------------------------------------------------ real input

// Tests whose input must arrive as a user's does: through the X server.
class RealInput : public RealInputTest {};

// The middle of a list box item on the screen (the list is not scrolled).
POINT ListBoxItemPoint(HWND list, int index) {
  const int height = static_cast<int>(sendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  const RECT r{0, index * height, clientRect(list).right, (index + 1) * height};
  return screenPointOf(list, r);
}

TEST_F(RealInput, AltEnterSendsFromTheInputBoxAndAddsFromTheWatchListField) {
  HoroneApp app;
  ASSERT_NE(StartWithTable(app, L"第5卓 東南戦"), nullptr) << "the table window did not open";
  ASSERT_TRUE(realClick(screenCenterOf(ComboEdit(app))));
  typeText(app.ComboBox1(), L"with alt");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  ASSERT_TRUE(realKey("alt+Return"));
  ASSERT_TRUE(app.WaitJournal("sent table with alt")) << "Alt+Enter in the input box sent nothing";
  ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 1; }, kWait));
  // The next key still types into the input box (in the menu bar it would
  // choose a menu, or nothing).
  const std::wstring typed = comboText(app.ComboBox1()) + L"x";
  ASSERT_TRUE(realKey("x"));
  EXPECT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()) == typed; }, kWait)) << "a key after Alt+Enter did not type";
  EXPECT_FALSE(inMenuMode(app.Main())) << "Alt+Enter opened the menu bar";

  ASSERT_TRUE(realClick(screenCenterOf(app.Edit2())));
  typeText(app.Edit2(), L"altname");
  ASSERT_TRUE(realKey("alt+Return"));
  ASSERT_TRUE(waitUntil([&] { return listBoxCount(app.ListBox1()) == 1; }, kWait))
      << "Alt+Enter in the watch-list field added nothing";
  EXPECT_EQ(listBoxItem(app.ListBox1(), 0), L"altname");
  const std::wstring field = windowText(app.Edit2()) + L"y";
  ASSERT_TRUE(realKey("y"));
  EXPECT_TRUE(waitUntil([&] { return windowText(app.Edit2()) == field; }, kWait)) << "a key after Alt+Enter did not type";
  EXPECT_FALSE(inMenuMode(app.Main())) << "Alt+Enter opened the menu bar";
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(RealInput, EveryContextMenuOpensOnARightClickAndFromTheKeyboard) {
  HoroneApp app;
  app.WriteFile(L"userlist.txt", "abc\r\nzed\r\n");
  app.StartGame();
  app.Start();
  ASSERT_TRUE(app.Deliver(L"\r\none\t>1"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, kWait));
  // Only watched users from now on: the game's echo of "/w" (its player's
  // line) is not logged, so the auto-scroll never moves the current row.
  clickButton(app.ButtonNamed(L"全ユーザ出力する"));
  ASSERT_TRUE(waitUntil([&] { return checkState(app.ButtonNamed(L"全ユーザ出力する")) == BST_UNCHECKED; }, kWait));
  HWND list = app.ListBox1();
  HWND grid = app.Grid();
  // A left click marks the entry and the row the commands act on.
  ASSERT_TRUE(realClick(ListBoxItemPoint(list, 0)));
  ASSERT_TRUE(waitUntil([&] { return listBoxCurSel(list) == 0; }, kWait));
  ASSERT_TRUE(realClick(GridRowPoint(grid, 0)));
  ASSERT_TRUE(waitUntil([&] { return listViewFocusedItem(grid) == 0; }, kWait));

  struct Case {
    const char* what;
    bool onList;                 // the watch list (else the grid)
    std::function<bool()> open;  // the user's way to the menu
  } cases[] = {
      {"watch list, right-click", true, [&] { return realClick(ListBoxItemPoint(list, 0), 3); }},
      {"watch list, Shift+F10", true, [&] { return realClick(ListBoxItemPoint(list, 0)) && realKey("shift+F10"); }},
      {"watch list, menu key", true, [&] { return realClick(ListBoxItemPoint(list, 0)) && realKey("Menu"); }},
      {"grid, right-click", false, [&] { return realClick(GridRowPoint(grid, 0)) && realClick(GridRowPoint(grid, 0), 3); }},
      {"grid, Shift+F10", false, [&] { return realClick(GridRowPoint(grid, 0)) && realKey("shift+F10"); }},
      {"grid, menu key", false, [&] { return realClick(GridRowPoint(grid, 0)) && realKey("Menu"); }},
  };
  int whispers = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto copied = ClipboardChangeAfterClearing();
    ASSERT_TRUE(c.open());
    HWND menu = waitForPopupMenu(app.App().pid(), kWait);
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    // The first item of the watch list's menu is "/w"; the grid's item
    // copies the user: each shows which menu opened.
    choosePopupMenuItem(menu, c.onList ? 0 : GridMenuPlace(kN1));
    if (c.onList) {
      ++whispers;
      ASSERT_TRUE(waitUntil(
          [&] {
            const auto j = app.Journal();
            return std::count(j.begin(), j.end(), "settext lobby /w abc") == whispers;
          },
          kWait))
          << "\"/w\" did not reach the stand-in game";
    } else {
      ASSERT_TRUE(waitUntil(copied, kWait)) << "nothing was copied";
      EXPECT_EQ(clipboardUnicodeText(), std::optional<std::wstring>(L"one"));
    }
    ASSERT_TRUE(waitUntil([&] { return findPopupMenu(app.App().pid()) == nullptr; }, kWait));
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(RealInput, ADraggedColumnWidthStaysWhenAnotherColumnIsHiddenAndShown) {
  HoroneApp app;
  app.Start();
  HWND grid = app.Grid();
  HWND header = listViewHeader(grid);
  auto width = [&](int col) { return listViewColumnWidth(grid, col); };
  ASSERT_EQ(width(3), S(100));
  int right = 0;
  for (int col = 0; col <= 3; ++col) right += width(col);  // the user column's right edge
  const int mid = clientRect(header).bottom / 2;
  POINT from{right, mid}, to{right + S(100), mid};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  ASSERT_TRUE(realDrag(from, to));
  ASSERT_TRUE(waitUntil([&] { return width(3) > S(100) + S(50); }, kWait)) << "the drag did not widen the user column";
  int dragged = width(3);
  // Drags the user column's right edge by S(30) more and waits for the
  // width to follow: the header took the input given before this.
  auto widenUserColumn = [&] {
    int edgeX = 0;
    for (int col = 0; col <= 3; ++col) edgeX += width(col);
    POINT a{edgeX, mid}, b{edgeX + S(30), mid};
    ClientToScreen(header, &a);
    ClientToScreen(header, &b);
    const int before = width(3);
    return realDrag(a, b) && waitUntil([&] { return width(3) > before + S(15); }, kWait);
  };

  HWND placeBox = app.ButtonNamed(L"場所表示");
  clickButton(placeBox);
  ASSERT_TRUE(waitUntil([&] { return width(0) == 0; }, kWait)) << "the place column was not hidden";
  EXPECT_EQ(width(3), dragged);
  // The hidden column cannot be dragged or double-clicked open.
  POINT edge{1, mid}, away{S(80), mid};
  ClientToScreen(header, &edge);
  ClientToScreen(header, &away);
  ASSERT_TRUE(realDrag(edge, away));
  ASSERT_TRUE(widenUserColumn()) << "a drag of the visible user column did not widen it";
  EXPECT_EQ(width(0), 0) << "a drag opened the hidden column";
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(edge.x), std::to_string(edge.y), "sleep", "0.2", "click",
                       "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(widenUserColumn()) << "a drag of the visible user column did not widen it";
  EXPECT_EQ(width(0), 0) << "a double-click opened the hidden column";
  dragged = width(3);

  clickButton(placeBox);
  ASSERT_TRUE(waitUntil([&] { return width(0) == S(120); }, kWait)) << "the place column was not shown again";
  EXPECT_EQ(width(3), dragged);
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(RealInput, AShiftClickMarksARangeAndTheCommandsActOnItsAnchor) {
  HoroneApp app;
  ASSERT_NO_FATAL_FAILURE(StartWithFiveRows(app));
  HWND grid = app.Grid();
  ASSERT_TRUE(realClick(GridRowPoint(grid, 0)));
  ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{0}; }, kWait));
  ASSERT_TRUE(realClick(GridRowPoint(grid, 2), 1, {"shift"}));
  ASSERT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{0, 1, 2}; }, kWait))
      << "the Shift-click did not mark three rows but " << testing::PrintToString(listViewSelectedItems(grid));
  EXPECT_EQ(CopiedBy(app, kN1), std::optional<std::wstring>(L"user1")) << "(nullopt: nothing was copied)";
  EXPECT_EQ(listViewSelectedItems(grid), (std::vector<int>{0, 1, 2}));
  // The auto-scroll's own move marks the new empty row alone.
  ASSERT_TRUE(app.Deliver(L"\r\nuser6\t>line 6"));
  EXPECT_TRUE(waitUntil([&] { return listViewSelectedItems(grid) == std::vector<int>{6}; }, kWait))
      << "marked after the auto-scroll: " << testing::PrintToString(listViewSelectedItems(grid));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST(AboutBox, EveryLabelShowsInsideItsPanel) {
  HoroneApp app;
  app.Start();
  app.Command(kAbout1);
  HWND box = waitForTopLevelWindow({L"TAboutBox", L"", app.App().pid()}, kWait);
  ASSERT_NE(box, nullptr);
  HWND panel = findChild(box, L"TPanel");
  ASSERT_NE(panel, nullptr);
  const RECT inside = clientRectOnScreen(panel);
  int labels = 0;
  for (HWND label : childWindows(panel, L"Static")) {
    if ((GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    const std::wstring text = windowText(label);
    SCOPED_TRACE(toUtf8(text));
    ++labels;
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(isWindowVisible(label));
    const RECT r = windowRect(label);
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_GT(r.bottom - r.top, 0);
    EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top >= inside.top && r.bottom <= inside.bottom);
  }
  EXPECT_EQ(labels, 4);  // product name, version, authorship, comment
  saveWindowScreenshot(box, currentExeDir() + L"\\about-box.png");
  postMessage(box, WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitForWindowGone(box, kWait));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

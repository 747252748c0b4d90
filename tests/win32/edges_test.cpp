// What a user meets at the edges: a busy or hung game, error boxes, text
// that another program put into the input box, and input that arrives the
// way a user's hands make it (real mouse and keyboard events through the X
// server, with xdotool).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// The journal lines after the last "mark NAME".
std::vector<std::string> JournalAfter(const HoroneApp& app, const std::string& mark) {
  const std::vector<std::string> lines = app.Journal();
  auto it = std::find(lines.rbegin(), lines.rend(), "mark " + mark);
  if (it == lines.rend()) return {};
  return std::vector<std::string>(it.base(), lines.end());
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

HWND ComboEdit(const HoroneApp& app) { return FindWindowExW(app.ComboBox1(), nullptr, L"Edit", nullptr); }

// ------------------------------------------------------------------ busy game

TEST(BusyGame, AHungGamesTableTitleFillsThePlaceCellOfALineLoggedMeanwhile) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("table open " + toUtf8(L"第7卓 東南戦 喰断あり")));
  HWND table = findTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid()});
  ASSERT_NE(table, nullptr);
  app.Start();
  ASSERT_TRUE(app.GameCommand("hang 60000"));
  ASSERT_TRUE(waitUntil([&] { return !isResponsive(table, 200); }, kWait)) << "the game never stopped answering";
  app.Deliver(L"\r\nabc\t>while the game hangs");
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, 60000)) << "the line was not logged";
  // Logged while the game still hangs, with the table's place.
  EXPECT_FALSE(isResponsive(table, 200));
  EXPECT_EQ(app.Row(0)[0], L"第7卓 ");
  EXPECT_EQ(app.Row(0)[3], L"abc");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST(BusyGame, ASendToAHungGamePostsNoEnter) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("table open " + toUtf8(L"第3卓 東風戦")));
  HWND table = findTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid()});
  ASSERT_NE(table, nullptr);
  app.Start();
  ASSERT_TRUE(app.GameCommand("mark hang"));
  // Longer than ホロネ waits for a game's answer (5 s).
  ASSERT_TRUE(app.GameCommand("hang 20000"));
  typeText(app.ComboBox1(), L"途中");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  keyDown(ComboEdit(app), VK_RETURN);
  keyUp(ComboEdit(app), VK_RETURN);
  // The send gave up; the rest of it went on: recorded, the box emptied.
  ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 1 && comboText(app.ComboBox1()).empty(); },
                        60000))
      << "the send did not end";
  EXPECT_EQ(comboItem(app.ComboBox1(), 0), L"途中");
  // Once the game answers again, nothing submitted its input.
  ASSERT_TRUE(waitUntil([&] { return isResponsive(table, 1000); }, 120000)) << "the game never recovered";
  ASSERT_TRUE(app.GameCommand("mark recovered"));
  Settle(1000);
  const auto seen = JournalAfter(app, "hang");
  EXPECT_FALSE(Has(seen, "key table down 13"));
  EXPECT_FALSE(Has(seen, "sent table " + toUtf8(L"途中")));
  // The next send to the answering game presses Enter as always.
  typeText(app.ComboBox1(), L"次");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  clickButton(app.ButtonNamed(L"送信"));
  EXPECT_TRUE(app.WaitJournal("sent table " + toUtf8(L"次")));
  EXPECT_EQ(app.CloseAndWait(), 0u);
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
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("table open " + toUtf8(L"第2卓 東風戦")));
  app.Start();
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

}  // namespace
}  // namespace horonetest

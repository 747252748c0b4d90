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

}  // namespace
}  // namespace horonetest

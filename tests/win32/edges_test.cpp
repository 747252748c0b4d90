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

}  // namespace
}  // namespace horonetest

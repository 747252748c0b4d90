// The menus' check marks and greyed items as a user sees them: read from the
// pixels of the menu bar and of the grid's context menu opened with a real
// right-click. (Under Wine a menu of another process cannot be asked for its
// items' states: GetMenuState and GetMenuItemInfo on it fail.)
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// Opens the grid's context menu with a real right-click, moves the pointer
// off it (so that no item is highlighted), reads it and closes it again.
PopupLook GridMenuLook(HoroneApp& app) {
  HWND grid = app.Grid();
  const RECT client = clientRect(grid);
  EXPECT_TRUE(realClick(screenPointOf(grid, {client.right / 2, client.bottom - S(20), client.right / 2 + 1,
                                             client.bottom - S(19)}),
                        3));
  HWND menu = waitForPopupMenu(app.App().pid(), kWait);
  if (!menu) {
    ADD_FAILURE() << "the right-click opened no menu";
    return {};
  }
  const RECT r = windowRect(menu);
  realMouseMove({r.right + S(40), r.bottom + S(40)});
  // The picture once the menu is drawn whole and no item is highlighted.
  const Image picture = captureWhenStill(windowRect(menu), kWait);
  const PopupLook look = ReadPopup(picture);
  realKey("Escape");
  EXPECT_TRUE(waitForWindowGone(menu, kWait)) << "the context menu did not close";
  if (look.items.size() != 12 || look.separators != 3) {
    writePng(picture, app.File(L"grid-menu.png"));
    ADD_FAILURE() << "the context menu shows " << look.items.size() << " items and " << look.separators
                  << " separators";
  }
  return look;
}

class MenuLooks : public RealInputTest {};

// The grid's context menu: ユーザ名をリストに追加, two copies, 検索..., 過去ログ検索...,
// CSVで保存...,
// 日別ログをファイルに保存, 監視ユーザ・キーワードの発言を通知, 通知音を鳴らす,
// 通知キーワード..., and behind a third separator このユーザを無視 and 無視リスト...:
// the ticks follow the settings and each switch, and the
// sound is greyed while the alerts are off (its tick kept).
TEST_F(MenuLooks, TheGridMenusTicksFollowEachSwitchAndTheSoundIsGreyedWhileTheAlertsAreOff) {
  HoroneApp app;
  app.WriteFile(L"horone.INI", "[Log]\r\nEnabled=1\r\n[Alert]\r\nEnabled=1\r\nSound=0\r\n");
  app.Start();
  const ItemLook plain{}, checked{false, true};
  struct Step {
    const char* what;
    WORD command;  // 0: as started
    ItemLook dailyLog, alert, sound;
  };
  const Step steps[] = {
      {"as started from the settings", 0, checked, checked, plain},
      {"the sound switched on", kAlertSound1, checked, checked, checked},
      {"the alerts switched off", kAlert1, checked, plain, {true, true}},
      {"the daily log switched off", kDailyLog1, plain, plain, {true, true}},
      {"the alerts switched on again", kAlert1, plain, checked, checked},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.command) {
      app.Command(s.command);
      ASSERT_TRUE(waitUntil([&] { return isResponsive(app.Main()); }, kWait));
    }
    const std::vector<ItemLook> expected{plain,   plain,   plain, plain, plain, plain,
                                         s.dailyLog, s.alert, s.sound, plain, plain, plain};
    const PopupLook look = GridMenuLook(app);
    EXPECT_EQ(look.items, expected) << "seen: " << Describe(look.items) << "\nexpected: " << Describe(expected);
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

// The menu bar: 終了, 自動観戦, 設定非表示, バージョン情報; 自動観戦 is greyed while a
// run goes on (here one waiting on a hung game) and drawn again as usual
// once the run has ended (the game gone).
TEST_F(MenuLooks, AutoSpectateIsGreyedInTheMenuBarWhileARunGoesOn) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 プレイ中")));
  app.Start();
  const std::vector<ItemLook> idle(4), running{{}, {true, false}, {}, {}};
  std::vector<ItemLook> seen;
  EXPECT_TRUE(waitUntil([&] { return (seen = MenuBarLook(app.Main())) == idle; }, kWait))
      << "before the run: " << Describe(seen);
  ASSERT_TRUE(app.GameCommand("hang 600000"));
  app.Command(kN3);
  EXPECT_TRUE(waitUntil([&] { return (seen = MenuBarLook(app.Main())) == running; }, kWait))
      << "during the run: " << Describe(seen);
  app.Game().terminate();
  EXPECT_TRUE(waitUntil([&] { return (seen = MenuBarLook(app.Main())) == idle; }, kWait))
      << "after the run: " << Describe(seen);
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

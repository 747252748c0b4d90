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

// The most common colour of a picture: the menu's background.
uint32_t Background(const Image& picture) {
  std::map<uint32_t, int> count;
  for (uint32_t p : picture.pixels) ++count[p & 0xFFFFFF];
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// A pixel that differs from the background: a stroke of text, a check mark,
// a separator's line.
bool Ink(uint32_t p, uint32_t background) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(p, shift) - Channel(background, shift)));
  return d > 40;
}

// A stroke of text in the menus' own colour (black); a greyed item is drawn
// in grey (and a lighter shadow) with none of these.
bool Dark(uint32_t p) { return Channel(p, 0) < 80 && Channel(p, 8) < 80 && Channel(p, 16) < 80; }

// What a user sees of one item: drawn greyed, and with a check mark.
struct ItemLook {
  bool greyed = false;
  bool checked = false;
  bool operator==(const ItemLook& o) const { return greyed == o.greyed && checked == o.checked; }
};

void PrintTo(const ItemLook& i, std::ostream* os) { *os << (i.checked ? "checked" : "-") << (i.greyed ? "/greyed" : ""); }

std::string Describe(const std::vector<ItemLook>& items) {
  std::string s;
  for (const ItemLook& i : items) s += std::string(i.checked ? "checked" : "-") + (i.greyed ? "/greyed " : " ");
  return s;
}

// The items of a menu bar, left to right: runs of columns with ink, apart by
// more than a few empty columns (the gap between two items is wider than
// any between two characters of one).
std::vector<ItemLook> MenuBarLook(HWND window) {
  const RECT client = clientRectOnScreen(window);
  const int barHeight = GetSystemMetrics(SM_CYMENU);
  const Image picture = captureScreenRect({client.left, client.top - barHeight, client.right, client.top - 1});
  const uint32_t background = Background(picture);
  std::vector<ItemLook> items;
  int gap = S(6);
  for (int x = 0; x < picture.width; ++x) {
    bool ink = false, dark = false;
    for (int y = 0; y < picture.height; ++y) {
      ink = ink || Ink(picture.at(x, y), background);
      dark = dark || Dark(picture.at(x, y));
    }
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap >= S(6)) items.push_back({true, false});
    gap = 0;
    if (dark) items.back().greyed = false;
  }
  return items;
}

// The items of a popup menu's picture, top to bottom, separators left out:
// bands of rows with ink; a separator is a low band across the width. An
// item is checked when its band has ink left of where the text of the first
// item (which is never checked) begins.
struct PopupLook {
  std::vector<ItemLook> items;
  int separators = 0;
};

PopupLook ReadPopup(const Image& picture) {
  const uint32_t background = Background(picture);
  // The popup's frame: a few pixels at each edge.
  const int edge = S(4);
  struct Band {
    int top, bottom, left = 1 << 30, right = -1;
    bool dark = false;
  };
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = edge; y < picture.height - edge; ++y) {
    int left = -1, right = -1;
    bool dark = false;
    for (int x = edge; x < picture.width - edge; ++x) {
      if (!Ink(picture.at(x, y), background)) continue;
      if (left < 0) left = x;
      right = x;
      dark = dark || Dark(picture.at(x, y));
    }
    if (left < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back({y, y});
    inBand = true;
    Band& b = bands.back();
    b.bottom = y;
    b.left = std::min(b.left, left);
    b.right = std::max(b.right, right);
    b.dark = b.dark || dark;
  }
  PopupLook look;
  int textLeft = -1;
  for (const Band& b : bands) {
    const bool separator = b.bottom - b.top < S(3) && b.right - b.left > picture.width / 2;
    if (separator) {
      ++look.separators;
      continue;
    }
    if (textLeft < 0) textLeft = b.left;
    look.items.push_back({!b.dark, b.left < textLeft - S(2)});
  }
  return look;
}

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
  if (look.items.size() != 9 || look.separators != 2) {
    writePng(picture, app.File(L"grid-menu.png"));
    ADD_FAILURE() << "the context menu shows " << look.items.size() << " items and " << look.separators
                  << " separators";
  }
  return look;
}

class MenuLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(realInputAvailable()) << "xdotool cannot be run (it needs Wine, the xdotool package and a DISPLAY)";
  }
};

// The grid's context menu: ユーザ名をリストに追加, two copies, 検索..., CSVで保存...,
// 日別ログをファイルに保存, 監視ユーザ・キーワードの発言を通知, 通知音を鳴らす,
// 通知キーワード...: the ticks follow the settings and each switch, and the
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
    const std::vector<ItemLook> expected{plain, plain, plain, plain, plain, s.dailyLog, s.alert, s.sound, plain};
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

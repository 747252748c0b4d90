// Chat sent into a busy game, typed with real keys under a window manager:
// ホロネ keeps answering its own input while the game takes its time, every
// line reaches the game in order with its own Enter, and a line the game
// never took comes back to the user.
#include <gtest/gtest.h>

#include <algorithm>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// The journal's lines that tell which text the game's table input got and
// which line the game sent on Enter, in order.
std::vector<std::string> PutsAndSends(const std::vector<std::string>& journal) {
  std::vector<std::string> out;
  for (const auto& l : journal) {
    if (l.rfind("settext table ", 0) == 0 || l.rfind("sent table ", 0) == 0 || l.rfind("settext lobby ", 0) == 0 ||
        l.rfind("sent lobby ", 0) == 0) {
      out.push_back(l);
    }
  }
  return out;
}

struct BusyGameFixture {
  HoroneApp app;
  HWND table = nullptr;
  HWND combo = nullptr;

  // The stand-in game with its table window, then ホロネ with the keyboard
  // in its input box (a real click into it).
  bool Start() {
    app.StartGame();
    if (!app.GameCommand("table open " + toUtf8(L"第3卓 東風戦"))) return false;
    table = findTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid()});
    app.Start();
    combo = app.ComboBox1();
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    return table && edit && realClick(screenCenterOf(edit));
  }
  // Types `text` and Enter with real keys, and waits until ホロネ has handled
  // them: the box is empty again and the text is in the history.
  bool TypeAndSend(const std::string& text) {
    if (!xdotool({"type", "--delay", "30", text})) return false;
    if (!waitUntil([&] { return comboText(combo) == fromUtf8(text); }, kWait)) return false;
    if (!realKey("Return")) return false;
    const auto items = [&] { return comboItems(combo); };
    return waitUntil(
        [&] {
          const auto now = items();
          return comboText(combo).empty() && std::find(now.begin(), now.end(), fromUtf8(text)) != now.end();
        },
        kWait);
  }
  // The game stops answering for 12 s (then runs `after`, if given), and
  // is seen not to answer.
  bool Hang(const std::string& after = "") {
    if (!app.GameCommand(after.empty() ? "hang 12000" : "hang 12000 " + after)) return false;
    return waitUntil([&] { return !isResponsive(table, 200); }, kWait);
  }
};

TEST(DesktopSend, SendsToABusyGameNeitherFreezeHoroneNorLoseTheirOrder) {
  ASSERT_TRUE(realInputAvailable());
  BusyGameFixture f;
  ASSERT_TRUE(f.Start()) << "the game's table window or ホロネ's input box is missing";
  ASSERT_TRUE(f.app.GameCommand("mark busy"));
  ASSERT_TRUE(f.Hang()) << "the game never stopped answering";
  ASSERT_TRUE(f.TypeAndSend("first")) << "ホロネ did not take the first line";
  // A key typed into the box while the game is still busy is handled before
  // the game has answered: the journal, written by the game's own thread,
  // has nothing of the first line yet.
  ASSERT_TRUE(xdotool({"type", "x"}));
  ASSERT_TRUE(waitUntil([&] { return comboText(f.combo) == L"x"; }, kWait)) << "the typed key was not handled";
  EXPECT_FALSE(Has(f.app.Journal(), "settext table first")) << "the game answered before the key was handled";
  ASSERT_TRUE(realKey("BackSpace"));
  ASSERT_TRUE(waitUntil([&] { return comboText(f.combo).empty(); }, kWait));
  // Two more lines while the game is still busy.
  ASSERT_TRUE(f.TypeAndSend("second"));
  ASSERT_TRUE(f.TypeAndSend("third"));
  EXPECT_FALSE(Has(f.app.Journal(), "settext table first")) << "the game answered before the lines were typed";

  // Once the game answers: each text, then the line the game sent on its
  // Enter, one after the other in the order typed.
  ASSERT_TRUE(f.app.WaitJournal("sent table third")) << "the last line never reached the game";
  const std::vector<std::string> expected = {"settext table first",  "sent table first", "settext table second",
                                             "sent table second",    "settext table third", "sent table third"};
  EXPECT_EQ(PutsAndSends(f.app.Journal()), expected);
  EXPECT_EQ(comboItems(f.combo), (std::vector<std::wstring>{L"first", L"second", L"third"}));
  EXPECT_EQ(comboText(f.combo), L"");
  EXPECT_EQ(f.app.CloseAndWait(), 0u);
}

TEST(DesktopSend, ALineForAGameWindowClosedMeanwhileComesBackToTheInputBox) {
  ASSERT_TRUE(realInputAvailable());
  BusyGameFixture f;
  ASSERT_TRUE(f.Start()) << "the game's table window or ホロネ's input box is missing";
  ASSERT_TRUE(f.app.GameCommand("mark closing"));
  // The table window closes as the game wakes, the text still waiting.
  ASSERT_TRUE(f.Hang("table close")) << "the game never stopped answering";
  ASSERT_TRUE(f.TypeAndSend("lost")) << "ホロネ did not take the line";
  ASSERT_TRUE(waitUntil([&] { return comboText(f.combo) == L"lost"; }, kWait))
      << "the line did not come back; the box shows " << toUtf8(comboText(f.combo));
  EXPECT_EQ(f.app.Panel(1), L"送信できませんでした：lost");
  EXPECT_TRUE(isWindowEnabled(f.app.ButtonNamed(L"送信")));
  // Nothing reached the game: neither the closed table's input nor the lobby's.
  ASSERT_TRUE(f.app.GameCommand("mark after"));
  ASSERT_TRUE(f.app.WaitJournal("mark after"));
  const auto journal = f.app.Journal();
  EXPECT_EQ(PutsAndSends(journal), std::vector<std::string>{});
  for (const auto& l : journal) EXPECT_EQ(l.rfind("key ", 0), std::string::npos) << l;
  // Sent again with Enter, now to the lobby, the table being gone.
  ASSERT_TRUE(realKey("Return"));
  EXPECT_TRUE(f.app.WaitJournal("sent lobby lost"));
  EXPECT_EQ(f.app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

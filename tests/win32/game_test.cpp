// Sending chat into the stand-in game and spectating automatically, checked
// against what the game journals.
#include <gtest/gtest.h>

#include <algorithm>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// A text with the trail byte 5C (表, ソ), the ideographic space and the
// tilde that code page 932 maps to 81 60; and its code page 932 bytes.
const std::wstring kTyped = L"表示ソフト　よろしく～";
constexpr char kTypedCp932[] = "955C8EA6835C83748367814082E682EB82B582AD8160";

TEST(ChatSender, ATypedTextGoesToTheTableWindowsInputWithEnter) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("table open " + toUtf8(L"第3卓 東風戦")));
  app.Start();
  HWND combo = app.ComboBox1();
  HWND comboEdit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  ASSERT_NE(comboEdit, nullptr);
  app.GameCommand("mark typed");
  typeText(combo, kTyped);
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  keyDown(comboEdit, VK_RETURN);
  keyUp(comboEdit, VK_RETURN);
  ASSERT_TRUE(app.WaitJournal("sent table " + toUtf8(kTyped)));
  auto seen = Without(Without(After(app.Journal(), "typed"), "chatlog"), "bytes");
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "settext table " + toUtf8(kTyped));
  EXPECT_EQ(seen[1], "key table down 13");
  if (HoroneApp::AnsiGame()) {
    // The ANSI game's input got exactly the code page 932 bytes, and sent them.
    const auto ansi = After(app.Journal(), "typed");
    EXPECT_NE(std::find(ansi.begin(), ansi.end(), std::string("bytes settext table ") + kTypedCp932), ansi.end());
    EXPECT_NE(std::find(ansi.begin(), ansi.end(), std::string("bytes sent table ") + kTypedCp932), ansi.end());
  }
  ASSERT_TRUE(waitUntil([&] { return comboCount(combo) == 1; }, kWait));
  EXPECT_EQ(comboItem(combo, 0), kTyped);
  EXPECT_EQ(comboText(combo), L"");
  EXPECT_FALSE(isWindowEnabled(app.ButtonNamed(L"送信")));
  EXPECT_FALSE(isWindowEnabled(app.Button1()));
  // Nothing reached the lobby's input.
  for (const auto& l : app.Journal()) EXPECT_EQ(l.rfind("settext lobby", 0), std::string::npos) << l;
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST(ChatSender, WhisperSendsAtOnceAndTellPreparesTheInput) {
  HoroneApp app;
  app.WriteFile(L"userlist.txt", "abc\r\n");
  app.StartGame();
  app.Start();
  HWND list = app.ListBox1();
  // Without a selected user the shortcut reports the index error.
  app.Command(kW1);
  EXPECT_EQ(app.TakeMessage(), L"リストのインデックスが範囲を超えています (-1)");
  sendMessage(list, LB_SETCURSEL, 0, 0);
  sendMessage(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list));
  app.Command(kW1);
  ASSERT_TRUE(app.WaitJournal("settext lobby /w abc"));
  ASSERT_TRUE(app.WaitJournal("key lobby down 13"));
  if (HoroneApp::AnsiGame()) {
    EXPECT_TRUE(app.WaitJournal("bytes sent lobby 2F7720616263"));
  }
  EXPECT_EQ(comboText(app.ComboBox1()), L"");
  EXPECT_EQ(comboCount(app.ComboBox1()), 0);  // not recorded

  app.GameCommand("mark tell");
  app.Command(kT1);
  ASSERT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()) == L"/t abc "; }, kWait));
  DWORD start = 0, end = 0;
  sendMessage(app.ComboBox1(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 7u);
  EXPECT_EQ(end, 7u);
  // Nothing sent: the next line that reaches the game is the whisper
  // commanded after it.
  app.Command(kW1);
  ASSERT_TRUE(waitUntil([&] { return !After(app.Journal(), "tell").empty(); }, kWait)) << "the whisper was not sent";
  EXPECT_EQ(After(app.Journal(), "tell").front(), "settext lobby /w abc");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST(AutoSpectate, TheFirstTableInPlayFailsAndTheSecondOpens) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HoroneApp app;
    app.StartGame();
    ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 待機中|第2卓 プレイ中|第3卓 東南戦 プレイ中|第4卓 プレイ中")));
    ASSERT_TRUE(app.GameCommand("outcomes fail,open"));
    app.Start();
    // The countdown's restart is checked once (it needs a few seconds of
    // countdown first); the rounds repeat the run itself.
    int left = 0;
    if (round == 0) {
      ASSERT_TRUE(CountdownRanDown(app, &left));
    }
    app.GameCommand("mark run");
    app.Command(kN3);
    ASSERT_TRUE(app.WaitJournal("key tablewin up 115")) << "the run did not press F4 in the table window";
    auto run = RunJournal(app, "run");
    const std::vector<std::string> expected = {
        "lb count",          "lb setcursel 0",     "lb gettext 0",       "lb setcursel 1",
        "lb gettext 1",      "click spectate down", "click spectate up",  "dialog fail shown",
        "click failok down", "click failok up",     "dialog fail closed", "lb setcursel 2",
        "lb gettext 2",      "click spectate down", "click spectate up",  "table opened",
        "key tablewin down 115", "key tablewin up 115"};
    EXPECT_EQ(run, expected);
    // The countdown starts again.
    if (round == 0) {
      ASSERT_TRUE(CountdownRestarted(app, left));
    }
    // A run with the table window open does nothing. A character posted to
    // the input box after the command is handled after it: once the box
    // shows it, the run has had its turn (a run sends the game its list
    // queries before it waits for anything).
    ASSERT_TRUE(app.GameCommand("mark again"));
    app.Command(kN3);
    HWND comboEdit = FindWindowExW(app.ComboBox1(), nullptr, L"Edit", nullptr);
    ASSERT_NE(comboEdit, nullptr);
    postMessage(comboEdit, WM_CHAR, L'z', 1);
    ASSERT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()) == L"z"; }, kWait)) << "the posted key was not handled";
    const auto journal = app.Journal();
    ASSERT_TRUE(Has(journal, "mark again"));
    EXPECT_TRUE(Without(After(journal, "again"), "chatlog").empty());
    EXPECT_EQ(app.CloseAndWait(), 0u);
  }
}

// The game answers a click late, as a server may: the run waits for the
// answer, and without one it ends the scan and restarts the countdown.
TEST(AutoSpectate, SlowAnswersAreWaitedFor) {
  const std::vector<std::string> firstClick = {"lb count", "lb setcursel 0", "lb gettext 0", "click spectate down",
                                               "click spectate up"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = firstClick;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::vector<std::string> f4 = {"key tablewin down 115", "key tablewin up 115"};
  struct Case {
    const char* what;
    const char* outcomes;
    std::vector<std::string> expected;  // the run's journal, without gettextlen and chat lines
  } cases[] = {
      {"the table window opens 3 s after the click", "open@3000", with({"table opened", f4[0], f4[1]})},
      {"the failure dialog 300 ms after the click, the next table opens 1.5 s after its click", "fail@300,open@1500",
       with({"dialog fail shown", "click failok down", "click failok up", "dialog fail closed", "lb setcursel 1",
             "lb gettext 1", "click spectate down", "click spectate up", "table opened", f4[0], f4[1]})},
      {"no answer", "none", firstClick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HoroneApp app;
    app.StartGame();
    ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 プレイ中|第2卓 プレイ中")));
    ASSERT_TRUE(app.GameCommand(std::string("outcomes ") + c.outcomes));
    app.Start();
    // A few ticks first, so that a rise can only come from a reset.
    int left = 0;
    ASSERT_TRUE(CountdownRanDown(app, &left));
    app.GameCommand("mark run");
    app.Command(kN3);
    ASSERT_TRUE(CountdownRestarted(app, left)) << "the run did not restart the countdown";
    // Once the game has journaled the run's last step, a mark ends the
    // window in which nothing more may come.
    ASSERT_FALSE(c.expected.empty());
    ASSERT_TRUE(app.WaitJournal(c.expected.back())) << "the run's last step never reached the game";
    ASSERT_TRUE(app.GameCommand("mark end"));
    auto run = RunJournal(app, "run");
    ASSERT_TRUE(Has(run, "mark end"));
    run.erase(std::find(run.begin(), run.end(), "mark end"), run.end());
    EXPECT_EQ(run, c.expected);
    EXPECT_EQ(app.CloseAndWait(), 0u);
  }
}

TEST(AutoSpectate, AHungGameDoesNotFreezeTheLog) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 プレイ中")));
  app.Start();
  // The game stops answering for longer than any of ホロネ's waits on it; a
  // send and a spectate run must give up on it, and the log goes on while
  // the game is still hung.
  HWND lobby = FindWindowW(L"#32770", L"一般ロビー 東南戦ロビー");
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(app.GameCommand("hang 600000"));
  setText(app.ComboBox1(), L"hello");
  clickButton(app.ButtonNamed(L"送信"));
  app.Command(kN3);
  ASSERT_TRUE(app.Deliver(L"\r\nlocal\t>a line while the game hangs"));
  // ホロネ answers all the while (checked at every look).
  int unanswered = 0;
  bool logged = waitUntil(
      [&] {
        unanswered += !isResponsive(app.Main());
        return app.Panel(1) == L"a line while the game hangs";
      },
      kWait);
  EXPECT_TRUE(logged) << "the line delivered while the game hangs was not logged";
  EXPECT_FALSE(isResponsive(lobby, 200)) << "the game answered again before the line was logged";
  ASSERT_EQ(app.Rows(), 2);
  const auto row = app.Row(0);
  // The lobby's title is read without asking the hung game: its first 18
  // bytes, the last of them the lead byte of "ロ" (one character more).
  EXPECT_EQ(row[0].substr(0, 9), L"一般ロビー 東南戦");
  EXPECT_EQ(row[0].size(), 10u);
  EXPECT_EQ(row[3], L"local");
  EXPECT_EQ(app.Panel(0), L"local");
  // The send gave up: the input is empty again and the text is in the history.
  EXPECT_TRUE(waitUntil(
      [&] {
        unanswered += !isResponsive(app.Main());
        return comboText(app.ComboBox1()) == L"" && comboCount(app.ComboBox1()) == 1;
      },
      kWait))
      << "the send did not give up on the hung game";
  EXPECT_EQ(comboItem(app.ComboBox1(), 0), L"hello");
  EXPECT_EQ(unanswered, 0);
  app.Game().terminate();

  // The game again: the spectate run ended, a new one spectates.
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 プレイ中")));
  ASSERT_TRUE(app.GameCommand("outcomes open"));
  // (A command that comes while a run still goes on does nothing.)
  ASSERT_TRUE(waitUntil(
      [&] {
        app.Command(kN3);
        return app.WaitJournal("key tablewin up 115", 5000);
      },
      kWait, 0))
      << "no spectate run reached the table window after the game came back";
  EXPECT_TRUE(isResponsive(app.Main()));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

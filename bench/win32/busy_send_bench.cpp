// How long ホロネ takes to answer its own input while a chat line waits on a
// game that is busy for 12 s, beside the same while the game is busy but no
// line waits. The input is a character posted to the input box's edit field
// every 50 ms (alternately a letter and a backspace), timed until the field
// shows it; the slowest answer of each phase is the figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

struct Answers {
  long long slowest = 0;
  int count = 0;
};

// Posts characters to `edit` until `done` says so, timing each answer.
Answers TimeInput(HWND edit, const std::function<bool()>& done) {
  Answers a;
  bool grow = true;
  while (!done()) {
    const int before = static_cast<int>(sendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
    const ULONGLONG start = GetTickCount64();
    postMessage(edit, WM_CHAR, grow ? L'a' : VK_BACK, 1);
    const int want = grow ? before + 1 : std::max(0, before - 1);
    if (!waitUntil([&] { return static_cast<int>(sendMessage(edit, WM_GETTEXTLENGTH, 0, 0)) == want; }, 120000, 1)) {
      ADD_FAILURE() << "the input box never showed a posted character";
      return a;
    }
    a.slowest = std::max<long long>(a.slowest, static_cast<long long>(GetTickCount64() - start));
    ++a.count;
    grow = !grow;
    Sleep(50);
  }
  return a;
}

TEST(BusySendBench, InputAnsweredWhileALineWaitsOnABusyGame) {
  HoroneApp app;
  app.StartGame();
  ASSERT_TRUE(app.GameCommand("table open " + toUtf8(L"第3卓 東風戦")));
  HWND table = findTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid()});
  ASSERT_NE(table, nullptr);
  app.Start();
  HWND edit = FindWindowExW(app.ComboBox1(), nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr);

  // The game busy, nothing waiting on it.
  ASSERT_TRUE(app.GameCommand("hang 12000 mark awake"));
  ASSERT_TRUE(waitUntil([&] { return !isResponsive(table, 200); }, kWait));
  const Answers idle = TimeInput(edit, [&] { return app.WaitJournal("mark awake", 0); });

  // The game busy again, a line waiting on it from the start: the input is
  // timed from the moment Enter is posted until the game is awake again.
  setText(edit, L"");
  ASSERT_TRUE(app.GameCommand("hang 12000 mark awake"));
  ASSERT_TRUE(waitUntil([&] { return !isResponsive(table, 200); }, kWait));
  setText(app.ComboBox1(), L"first");
  // The Enter itself is the first input timed: until the box is emptied.
  const ULONGLONG enterPosted = GetTickCount64();
  keyDown(edit, VK_RETURN);
  keyUp(edit, VK_RETURN);
  ASSERT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()).empty(); }, kWait, 1));
  const auto enterAnswer = static_cast<long long>(GetTickCount64() - enterPosted);
  const auto awakeTwice = [&] {
    const auto j = app.Journal();
    return std::count(j.begin(), j.end(), "mark awake") >= 2;
  };
  Answers pending = TimeInput(edit, awakeTwice);
  pending.slowest = std::max(pending.slowest, enterAnswer);
  ++pending.count;
  const bool sent = app.WaitJournal("sent table first", 10000);

  std::printf("busy_send_input_slowest_no_send: %lld ms\n", idle.slowest);
  std::printf("busy_send_input_answers_no_send: %d answers\n", idle.count);
  std::printf("busy_send_input_slowest_send_waiting: %lld ms\n", pending.slowest);
  std::printf("busy_send_input_answers_send_waiting: %d answers\n", pending.count);
  std::printf("busy_send_line_sent: %d lines\n", sent ? 1 : 0);
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

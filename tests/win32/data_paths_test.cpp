// The paths that guard the user's files, run under Wine from outside: a list
// file that cannot be read at start is said and left as it was, beside what
// the run had for it; Close and Exit while an auto-spectate run waits for the
// game's answer end the program cleanly and Exit still writes the lists.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// A message box of ホロネ, its text, closed with OK.
std::wstring TakeBox(HoroneApp& app, const char* when) {
  HWND box = waitForMessageBox(app.App().pid(), kWait);
  if (!box) {
    ADD_FAILURE() << "no message box " << when;
    return L"";
  }
  const std::wstring text = messageBoxText(box);
  pressDialogButton(box, IDOK);
  EXPECT_TRUE(waitForWindowGone(box, kWait)) << "the box " << when << " did not close";
  return text;
}

// The text of the box that says where a list went instead of its file.
std::wstring SetAsideText(const HoroneApp& app, const std::wstring& name) {
  return L"ファイル " + app.File(name) + L" は起動時に開けなかったため書き換えず、今回の内容を " +
         app.File(name + L".new") + L" に保存しました";
}


// --- A list file that cannot be read at start --------------------------------------------------

// Sends a line to the game from the input row: it goes into the sent-message
// history (msglist.txt), whose box comes at Exit.
void SendALine(HoroneApp& app, std::string& beside, bool& boxAtExit) {
  setText(app.ComboBox1(), L"よろしく");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  clickButton(app.ButtonNamed(L"送信"));
  ASSERT_TRUE(app.WaitJournal("sent lobby " + toUtf8(L"よろしく")));
  ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 1; }, kWait)) << "the line is not in the history";
  beside = toCodePage(L"よろしく", 932) + "\r\n";
  boxAtExit = true;
}

// Adds a keyword in the keyword window and closes it: the keywords are
// written then, and the box saying where comes at once.
void AddAKeyword(HoroneApp& app, std::string& beside, bool& boxAtExit) {
  app.Command(kKeywords1);
  HWND box = waitForTopLevelWindow({L"TKeywordBox", L"通知キーワード", app.App().pid(), true}, kWait);
  ASSERT_NE(box, nullptr) << "the keyword window did not open";
  HWND field = findChild(box, L"TEdit");
  HWND list = findChild(box, L"ListBox");
  ASSERT_TRUE(field && list);
  ASSERT_EQ(listBoxCount(list), 0) << "keywords from the unreadable file";
  HWND add = findButton(box, L"追加"), close = findButton(box, L"閉じる");
  ASSERT_TRUE(add && close);
  typeText(field, L"ロン");
  clickButton(add);
  ASSERT_TRUE(waitUntil([&] { return listBoxCount(list) == 1; }, kWait)) << "the keyword was not added";
  clickButton(close);
  EXPECT_EQ(TakeBox(app, "when the keyword window closed"), SetAsideText(app, L"keywords.txt"));
  beside = "\x83\x8d\x83\x93\r\n";  // ロン in code page 932
  boxAtExit = false;
}

struct UnreadableCase {
  const wchar_t* file;
  // Changes the run's entries for the file: the bytes expected beside it, and
  // whether the box saying so comes at Exit.
  void (*change)(HoroneApp& app, std::string& beside, bool& boxAtExit);
};

void CheckUnreadableAtStart(const UnreadableCase& c) {
  // Code page 932 lines the run never sees: they must survive it.
  const std::string original = "kept\r\n\x83\x8d\x83\x93\x81\x40\x95\x5c\r\n";
  HoroneApp app;
  app.WriteFile(c.file, original);
  app.StartGame();
  {
    // Held open without sharing by this process, from before the start.
    ExclusiveFileLock lock(app.File(c.file), false);
    ASSERT_TRUE(lock.locked());
    app.Start({}, /*waitShown=*/false);
    EXPECT_EQ(TakeBox(app, "at start"), L"ファイル " + app.File(c.file) + L" は開けません");
  }
  app.WaitShown();

  std::string beside;
  bool boxAtExit = false;
  c.change(app, beside, boxAtExit);
  if (::testing::Test::HasFatalFailure()) return;

  app.Command(kExit1);
  if (boxAtExit) {
    EXPECT_EQ(TakeBox(app, "at Exit"), SetAsideText(app, c.file));
  }
  EXPECT_EQ(app.WaitExit(), 0u);
  EXPECT_EQ(app.ReadFile(c.file), original) << "the unreadable file was changed";
  EXPECT_EQ(app.ReadFile(std::wstring(c.file) + L".new"), beside);
  // The other lists were readable (missing): nothing of theirs goes beside.
  for (const wchar_t* other : {L"userlist.txt", L"msglist.txt", L"keywords.txt"}) {
    if (std::wstring(other) != c.file) {
      EXPECT_FALSE(app.Exists(std::wstring(other) + L".new")) << toUtf8(other);
    }
  }
}

TEST(DataPaths, AListFileUnreadableAtStartIsSaidAndKeptAsItWasWithTheRunsEntriesBesideIt) {
  const UnreadableCase cases[] = {
      {L"msglist.txt", SendALine},
      {L"keywords.txt", AddAKeyword},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(toUtf8(c.file));
    CheckUnreadableAtStart(c);
  }
}

// --- Close and Exit while an auto-spectate run waits ----------------------------------------

// A run clicks 観戦 on the one table in play; the game answers 30 s later,
// and the run waits for that answer (at least 6 s after the click) while it
// handles the window's messages. The window is closed, once with its close
// button's WM_CLOSE and once with 終了, right after the click is in the
// game's journal: the program ends with exit code 0, and Exit writes both
// lists first.
TEST(DataPaths, CloseAndExitWhileAnAutoSpectateRunWaitsForTheGameEndTheProgramCleanly) {
  for (const bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "Exit" : "WM_CLOSE");
    HoroneApp app;
    app.WriteFile(L"userlist.txt", "old\r\n");
    app.WriteFile(L"msglist.txt", "hello\r\n");
    app.StartGame();
    ASSERT_TRUE(app.GameCommand("lobby list " + toUtf8(L"第1卓 プレイ中")));
    ASSERT_TRUE(app.GameCommand("outcomes open@30000"));
    app.Start();
    AddName(app, L"new");
    setText(app.ComboBox1(), L"bye");
    ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
    clickButton(app.ButtonNamed(L"送信"));
    ASSERT_TRUE(app.WaitJournal("sent lobby bye"));
    ASSERT_TRUE(waitUntil([&] { return comboCount(app.ComboBox1()) == 2; }, kWait));
    app.Command(kN3);
    ASSERT_TRUE(app.WaitJournal("click spectate up")) << "the run did not click 観戦";
    if (exit) {
      app.Command(kExit1);
    } else {
      postMessage(app.Main(), WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(app.WaitExit(), 0u) << "the program did not end cleanly";
    EXPECT_EQ(app.ReadFile(L"userlist.txt"), exit ? "new\r\nold\r\n" : "old\r\n");
    EXPECT_EQ(app.ReadFile(L"msglist.txt"), exit ? "bye\r\nhello\r\n" : "hello\r\n");
    EXPECT_FALSE(app.Exists(L"userlist.txt.new"));
  }
}

// --- A change of DPI while running ----------------------------------------------------------

// Rows of a control's picture with text ink in them (dark pixels): the
// height of its caption as drawn.
int InkRows(HWND control) {
  const Image picture = captureScreenRect(clientRectOnScreen(control));
  int top = -1, bottom = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 2; x < picture.width - 2; ++x) {
      const uint32_t p = picture.at(x, y);
      if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// WM_DPICHANGED to 144 with a suggested rectangle half as large again (the
// RECT in ホロネ's own memory, where its window procedure reads it): the
// window takes the rectangle, the controls their sizes at 144 DPI, and a
// button's caption is drawn half as high again. This does not tell the new
// font from a deleted one: a control left with the deleted font is drawn in
// the fallback font, which is about as high. A control's font handle cannot
// be asked for from here: under Wine, WM_GETFONT sent from another process
// gets no answer.
TEST(DataPaths, ADpiChangeTo144ScalesTheLayoutAndTheCaptions) {
  HoroneApp app;
  app.Start();
  const int dpi = ScreenDpi();
  HWND add = app.ButtonNamed(L"追加");
  ASSERT_NE(add, nullptr);
  const RECT buttonBefore = clientRectOnScreen(add);
  const int inkBefore = InkRows(add);
  ASSERT_GT(inkBefore, 0) << "no caption seen on 追加";

  saveWindowScreenshot(app.Main(), currentExeDir() + L"\\dpi-before-change.png");
  const RECT before = windowRect(app.Main());
  const RECT suggested = {before.left, before.top, before.left + (before.right - before.left) * 144 / dpi,
                          before.top + (before.bottom - before.top) * 144 / dpi};
  RemoteMemory rect(app.Main(), sizeof(RECT));
  rect.writeValue(0, suggested);
  sendMessage(app.Main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(rect.address()));

  const RECT after = windowRect(app.Main());
  EXPECT_EQ(after.right - after.left, suggested.right - suggested.left);
  EXPECT_EQ(after.bottom - after.top, suggested.bottom - suggested.top);
  const RECT button = clientRectOnScreen(add);
  EXPECT_NEAR(button.right - button.left, MulDiv(buttonBefore.right - buttonBefore.left, 144, dpi), 1);
  EXPECT_NEAR(button.bottom - button.top, MulDiv(buttonBefore.bottom - buttonBefore.top, 144, dpi), 1);

  // Drawn again: the caption's ink half as high again (give or take the
  // rounding of the glyphs).
  RedrawWindow(app.Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const int expected = inkBefore * 144 / dpi;
  int inkAfter = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        inkAfter = InkRows(add);
        return inkAfter >= expected - 2 && inkAfter <= expected + 2;
      },
      kWait))
      << inkBefore << " rows of ink before, " << inkAfter << " after, " << expected << " expected";
  saveWindowScreenshot(app.Main(), currentExeDir() + L"\\dpi-changed-144.png");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

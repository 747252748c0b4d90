// ホロネ on a desktop with a window manager (openbox), driven as a user's
// hands drive it: real keys and clicks through the X server (xdotool). Where
// the keyboard focus is after start, after the boxes close, after the user
// comes back from the game; Tab's order; the taskbar's window ("ホロネ"),
// minimising and restoring. Run by the ctest entry horone_win32_tests_desktop
// (HORONE_WM=openbox, a prefix whose windows the window manager manages).
//
// The focused and active windows are read from outside with GetGUIThreadInfo
// on ホロネ's thread.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

GUITHREADINFO GuiOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!thread || !GetGUIThreadInfo(thread, &info)) throwLastError("GetGUIThreadInfo");
  return info;
}

// The window that has the keyboard focus on ホロネ's thread.
HWND FocusOf(const HoroneApp& app) { return GuiOf(app.Main()).hwndFocus; }

// True when the focus is on `control` or inside it (a combo box's edit field).
bool FocusIn(HWND focus, HWND control) { return focus && control && (focus == control || IsChild(control, focus)); }

// What the focused window is, for a failure's message.
std::string Describe(HWND h) {
  if (!h) return "(no window)";
  std::string s = toUtf8(windowClass(h)) + " \"" + toUtf8(windowText(h)) + "\"";
  if (HWND parent = GetParent(h)) s += " in " + toUtf8(windowClass(parent)) + " \"" + toUtf8(windowText(parent)) + "\"";
  return s;
}

// Types ASCII text with real key presses into whatever has the focus.
bool RealType(const std::string& text) { return xdotool({"type", "--clearmodifiers", "--delay", "60", text}); }

// A point on the main window's caption (the window manager's title bar,
// where Wine puts the window's own caption).
POINT CaptionPoint(HWND main) {
  const RECT r = windowRect(main);
  return {(r.left + r.right) / 2, r.top + S(10)};
}

// The X window of a top-level window of the display, found by its exact
// title, given to an xdotool command (e.g. "windowminimize").
bool XdotoolOnWindowTitled(const HoroneApp& app, const std::wstring& title, const std::string& command) {
  // Exact title: a regular expression with every character escaped.
  std::string pattern = "^";
  for (char c : toUtf8(title)) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  pattern += "$";
  return app.Shell("w=$(xdotool search --name \"$1\" | head -n 1) && [ -n \"$w\" ] && xdotool \"$2\" \"$w\"",
                   {pattern, command}) == 0;
}

// Whether the X server's keyboard focus is on the window with this title.
bool XFocusIsOn(const HoroneApp& app, const std::wstring& title) {
  return app.Shell("[ \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = \"$1\" ]", {toUtf8(title)}) == 0;
}

// Whether the window manager's client list (what a taskbar of this desktop
// shows) has a window titled `listed` that is not to be skipped by a
// taskbar, and none titled `skipped` that is.
bool TaskbarLists(const HoroneApp& app, const std::wstring& listed, const std::wstring& skipped) {
  static constexpr char kScript[] = R"sh(names=
for w in $(xprop -root _NET_CLIENT_LIST | sed 's/^[^#]*#//; s/,/ /g'); do
  xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && continue
  names="$names[$(xprop -id "$w" _NET_WM_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')]"
done
case "$names" in *"[$1]"*) ;; *) exit 1 ;; esac
case "$names" in *"[$2]"*) exit 2 ;; esac
exit 0
)sh";
  return app.Shell(kScript, {toUtf8(listed), toUtf8(skipped)}) == 0;
}

class Desktop : public RealInputTest {
 protected:
  // Starts ホロネ and waits until the window manager has made it the
  // foreground window.
  static void StartInFront(HoroneApp& app) {
    app.Start();
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait))
        << "ホロネ did not come to the front";
  }

  // Once ホロネ's main window is in front and has the X server's keyboard
  // focus (which the window manager gives a moment after Wine has made it
  // the foreground window), types `text` and waits until the input box
  // shows `expected`.
  static void TypeIntoInputBox(HoroneApp& app, const std::string& text, const std::wstring& expected) {
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main() && XFocusIsOn(app, L"ホロネ v1.01"); }, kWait))
        << "ホロネ's main window is not in front";
    ASSERT_TRUE(RealType(text));
    EXPECT_TRUE(waitUntil([&] { return comboText(app.ComboBox1()) == expected; }, kWait))
        << "the input box shows \"" << toUtf8(comboText(app.ComboBox1())) << "\"; the focus is on "
        << Describe(FocusOf(app));
  }
};

// In a context menu just opened from the keyboard's side (no item
// highlighted), Up from the end to 通知キーワード..., as a user reaches it.
bool UpToKeywords() {
  const int ups = static_cast<int>(std::size(kGridMenu)) - GridMenuPlace(kKeywords1);
  for (int i = 0; i < ups; ++i) {
    if (!realKey("Up")) return false;
  }
  return true;
}

TEST_F(Desktop, KeysTypedAfterStartLandInTheInputBox) {
  HoroneApp app;
  StartInFront(app);
  EXPECT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  TypeIntoInputBox(app, "hello", L"hello");
  saveScreenshot(currentExeDir() + L"\\desktop-start.png");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, KeysTypedAfterTheAboutBoxClosesWithEnterLandInTheInputBox) {
  HoroneApp app;
  StartInFront(app);
  TypeIntoInputBox(app, "ab", L"ab");
  // The menu bar from the keyboard: F10, then right to バージョン情報 (the
  // fourth item), Enter.
  ASSERT_TRUE(realKey("F10"));
  ASSERT_TRUE(waitUntil([&] { return inMenuMode(app.Main()); }, kWait)) << "F10 did not enter the menu bar";
  ASSERT_TRUE(realKey("Right") && realKey("Right") && realKey("Right") && realKey("Return"));
  HWND about = waitForTopLevelWindow({L"TAboutBox", L"バージョン情報", app.App().pid()}, kWait);
  ASSERT_NE(about, nullptr) << "the About box did not open";
  // Its first control, OK, has the focus.
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == findButton(about, L"OK"); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(realKey("Return"));
  ASSERT_TRUE(waitForWindowGone(about, kWait)) << "Enter did not close the About box";
  TypeIntoInputBox(app, "cd", L"abcd");

  // Opened again with a real click on OK to close it: the same.
  ASSERT_TRUE(realKey("F10"));
  ASSERT_TRUE(waitUntil([&] { return inMenuMode(app.Main()); }, kWait)) << "F10 did not enter the menu bar";
  ASSERT_TRUE(realKey("Right") && realKey("Right") && realKey("Right") && realKey("Return"));
  ASSERT_TRUE(waitUntil([&] { return IsWindowVisible(about) != FALSE; }, kWait)) << "the About box did not open again";
  ASSERT_TRUE(waitUntil([&] { return FocusOf(app) == findButton(about, L"OK"); }, kWait));
  ASSERT_TRUE(realClick(screenCenterOf(findButton(about, L"OK"))));
  ASSERT_TRUE(waitForWindowGone(about, kWait));
  TypeIntoInputBox(app, "e", L"abcde");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, KeysTypedAfterComingBackFromTheGameByHoronesCaptionLandInTheInputBox) {
  HoroneApp app;
  app.StartGame();
  HWND lobby = waitForTopLevelWindow({L"#32770", L"", app.Game().pid()}, kWait);
  ASSERT_NE(lobby, nullptr) << "the stand-in game's lobby did not open";
  // In the screen's corner, out of ホロネ's way, to be clicked on.
  SetWindowPos(lobby, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  StartInFront(app);
  TypeIntoInputBox(app, "one", L"one");

  for (const std::string& more : {std::string("two"), std::string("three")}) {
    const RECT lobbyClient = clientRect(lobby);
    ASSERT_TRUE(realClick(screenPointOf(lobby, {lobbyClient.right - 8, lobbyClient.bottom - 8,
                                                lobbyClient.right - 4, lobbyClient.bottom - 4})));
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == lobby; }, kWait)) << "the lobby did not come to the front";
    ASSERT_TRUE(realClick(CaptionPoint(app.Main())));
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait))
        << "a click on the caption did not bring ホロネ to the front";
    const std::wstring before = comboText(app.ComboBox1());
    TypeIntoInputBox(app, more, before + fromUtf8(more));
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, TabAndShiftTabFollowTheTabOrderOfTheComponentTree) {
  HoroneApp app;
  StartInFront(app);
  ASSERT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  // From the input box: 送信 and 削除 are off, so the grid; then the
  // settings panel's controls, 削除 of the watch list off; Edit1 never.
  const std::vector<std::pair<std::string, HWND>> order = {
      {"the grid", app.Grid()},
      {"自動スクロールする", app.ButtonNamed(L"自動スクロールする")},
      {"全ユーザ出力する", app.ButtonNamed(L"全ユーザ出力する")},
      {"追加", app.ButtonNamed(L"追加")},
      {"Edit2", app.Edit2()},
      {"ListBox1", app.ListBox1()},
      {"場所表示", app.ButtonNamed(L"場所表示")},
      {"年月日表示", app.ButtonNamed(L"年月日表示")},
      {"時間表示", app.ButtonNamed(L"時間表示")},
      {"the input box", app.ComboBox1()},
  };
  for (const auto& [name, control] : order) {
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(realKey("Tab"));
    ASSERT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), control); }, kWait))
        << "Tab did not reach " << name << "; the focus is on " << Describe(FocusOf(app));
  }
  // Back the other way.
  ASSERT_TRUE(realKey("shift+Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.ButtonNamed(L"時間表示"); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(realKey("Tab"));
  ASSERT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait));
  ASSERT_TRUE(realKey("shift+Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.ButtonNamed(L"時間表示"); }, kWait))
      << "Shift+Tab from the input box: the focus is on " << Describe(FocusOf(app));

  // The settings panel hidden (設定非表示), Tab skips its controls; and 送信
  // and 削除, on once the input box has a text, come right after it.
  app.Command(kN4);
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(app.ButtonNamed(L"時間表示")); }, kWait));
  ASSERT_TRUE(realClick(screenCenterOf(app.ComboBox1())));
  ASSERT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait));
  TypeIntoInputBox(app, "x", L"x");
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(app.ButtonNamed(L"送信")); }, kWait));
  ASSERT_TRUE(realKey("Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.ButtonNamed(L"送信"); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(realKey("Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.Button1(); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(realKey("Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.Grid(); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(realKey("Tab"));
  EXPECT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, TheFindBoxAndTheKeywordWindowOpenWithTheFocusOnTheirFirstControlAndGiveItBack) {
  HoroneApp app;
  StartInFront(app);
  ASSERT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait));
  ASSERT_TRUE(realKey("Tab"));
  ASSERT_TRUE(waitUntil([&] { return FocusOf(app) == app.Grid(); }, kWait))
      << "the focus is on " << Describe(FocusOf(app));

  // The find box, from the grid with Ctrl+F: typed keys land in its field;
  // Escape closes it and the grid has the focus again.
  ASSERT_TRUE(realKey("ctrl+f"));
  HWND find = waitForTopLevelWindow({L"TFindBox", L"", app.App().pid()}, kWait);
  ASSERT_NE(find, nullptr) << "Ctrl+F did not open the find box";
  HWND findText = findChild(find, L"TEdit");
  ASSERT_TRUE(waitUntil([&] { return FocusOf(app) == findText; }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(RealType("abc"));
  EXPECT_TRUE(waitUntil([&] { return windowText(findText) == L"abc"; }, kWait));
  ASSERT_TRUE(realKey("Escape"));
  ASSERT_TRUE(waitForWindowGone(find, kWait)) << "Escape did not close the find box";
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.Grid(); }, kWait))
      << "after the find box the focus is on " << Describe(FocusOf(app));

  // The keyword window, from the grid's context menu (Up from its end): the
  // field has the focus; closed with 閉じる, the grid has it again.
  ASSERT_TRUE(realClick(screenCenterOf(app.Grid()), 3));
  HWND menu = waitForPopupMenu(app.App().pid(), kWait);
  ASSERT_NE(menu, nullptr) << "the grid's context menu did not open";
  ASSERT_TRUE(UpToKeywords() && realKey("Return"));
  HWND keywords = waitForTopLevelWindow({L"TKeywordBox", L"通知キーワード", app.App().pid()}, kWait);
  ASSERT_NE(keywords, nullptr) << "the keyword window did not open";
  HWND keywordText = findChild(keywords, L"TEdit");
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == keywordText; }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(RealType("kw"));
  EXPECT_TRUE(waitUntil([&] { return windowText(keywordText) == L"kw"; }, kWait));
  ASSERT_TRUE(realClick(screenCenterOf(findButton(keywords, L"閉じる"))));
  ASSERT_TRUE(waitForWindowGone(keywords, kWait));
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.Grid(); }, kWait))
      << "after the keyword window the focus is on " << Describe(FocusOf(app));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, AfterAMessageBoxTheFocusIsBackOnTheControlThatHadIt) {
  HoroneApp app;
  // A keyword file that exists but cannot be read: said at start in the
  // error box, before the main window shows.
  app.WriteFile(L"keywords.txt", "old\r\n");
  {
    ExclusiveFileLock lock(app.File(L"keywords.txt"));
    ASSERT_TRUE(lock.locked());
    app.Start({}, false);
    HWND box = waitForMessageBox(app.App().pid(), kWait);
    ASSERT_NE(box, nullptr) << "no message box at start";
    EXPECT_NE(messageBoxText(box).find(L"は開けません"), std::wstring::npos) << toUtf8(messageBoxText(box));
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == box; }, kWait)) << "the box is not in front";
    // The X server's keyboard focus follows a moment after Wine's.
    const std::wstring title = windowText(box);
    ASSERT_TRUE(waitUntil([&] { return XFocusIsOn(app, title); }, kWait)) << "the box has no keyboard focus";
    ASSERT_TRUE(realKey("Return"));
    ASSERT_TRUE(waitForWindowGone(box, kWait)) << "Enter did not close the message box";
  }
  app.WaitShown();
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait)) << "ホロネ did not come to the front";
  EXPECT_TRUE(waitUntil([&] { return FocusIn(FocusOf(app), app.ComboBox1()); }, kWait))
      << "after the box at start the focus is on " << Describe(FocusOf(app));
  TypeIntoInputBox(app, "ab", L"ab");

  // The keyword window from the grid's context menu: a keyword added and the
  // window closed, its keywords go beside the unreadable file and a box says
  // where; once it is closed the grid has the focus again.
  ASSERT_TRUE(realClick(screenCenterOf(app.Grid()), 3));
  ASSERT_NE(waitForPopupMenu(app.App().pid(), kWait), nullptr) << "the grid's context menu did not open";
  ASSERT_TRUE(UpToKeywords() && realKey("Return"));
  HWND keywords = waitForTopLevelWindow({L"TKeywordBox", L"通知キーワード", app.App().pid()}, kWait);
  ASSERT_NE(keywords, nullptr) << "the keyword window did not open";
  HWND keywordText = findChild(keywords, L"TEdit");
  ASSERT_TRUE(waitUntil([&] { return FocusOf(app) == keywordText; }, kWait))
      << "the focus is on " << Describe(FocusOf(app));
  ASSERT_TRUE(RealType("kw") && realKey("Return"));
  ASSERT_TRUE(waitUntil([&] { return listBoxCount(findChild(keywords, L"ListBox")) == 1; }, kWait))
      << "the keyword was not added";
  ASSERT_TRUE(realClick(screenCenterOf(findButton(keywords, L"閉じる"))));
  HWND box = waitForMessageBox(app.App().pid(), kWait);
  ASSERT_NE(box, nullptr) << "no box saying where the keywords went";
  EXPECT_NE(messageBoxText(box).find(L"keywords.txt.new"), std::wstring::npos) << toUtf8(messageBoxText(box));
  ASSERT_TRUE(waitUntil([&] { return GuiOf(app.Main()).hwndActive == box; }, kWait));
  const std::wstring title = windowText(box);
  ASSERT_TRUE(waitUntil([&] { return XFocusIsOn(app, title); }, kWait)) << "the box has no keyboard focus";
  ASSERT_TRUE(realKey("Return"));
  ASSERT_TRUE(waitForWindowGone(box, kWait)) << "Enter did not close the message box";
  EXPECT_TRUE(waitUntil([&] { return FocusOf(app) == app.Grid(); }, kWait))
      << "after the box the focus is on " << Describe(FocusOf(app));
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Desktop, TheTaskbarsWindowIsHoronesApplicationWindowWhichMinimisesAndRestoresTheMainWindow) {
  HoroneApp app;
  app.StartGame();
  StartInFront(app);
  // The main window is owned by a top-level window titled "ホロネ": the one
  // the taskbar shows; the main window keeps its caption and its class.
  HWND taskbar = GetWindow(app.Main(), GW_OWNER);
  ASSERT_NE(taskbar, nullptr) << "the main window has no owner";
  EXPECT_EQ(windowText(taskbar), L"ホロネ");
  EXPECT_EQ(GetAncestor(taskbar, GA_ROOT), taskbar) << "not a top-level window";
  EXPECT_EQ(GetWindow(taskbar, GW_OWNER), nullptr);
  EXPECT_NE(windowClass(taskbar), L"#32770");
  EXPECT_EQ(windowProcessId(taskbar), app.App().pid());
  EXPECT_TRUE(IsWindowVisible(taskbar));
  EXPECT_EQ(windowText(app.Main()), L"ホロネ v1.01");
  EXPECT_EQ(FindWindowW(L"TForm2", L"ホロネ v1.01"), app.Main());
  // On this desktop, too, the taskbar lists "ホロネ", not the main window.
  EXPECT_TRUE(TaskbarLists(app, L"ホロネ", L"ホロネ v1.01"));
  saveScreenshot(currentExeDir() + L"\\desktop-taskbar-window.png");
  TypeIntoInputBox(app, "a", L"a");

  // Minimised by the window manager (its minimise button): the main window
  // goes, the taskbar's window is minimised.
  ASSERT_TRUE(XdotoolOnWindowTitled(app, L"ホロネ v1.01", "windowminimize"));
  ASSERT_TRUE(waitUntil([&] { return IsIconic(taskbar) && !IsWindowVisible(app.Main()); }, kWait))
      << "after minimising: taskbar window iconic " << IsIconic(taskbar) << ", main window visible "
      << IsWindowVisible(app.Main());
  // Chat lines still arrive through the hook.
  ASSERT_TRUE(app.GameCommand(toUtf8(L"chat lobby mjfan\tこんばんは")));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, kWait)) << "the line did not reach the grid";
  EXPECT_EQ(app.Row(0)[4], L"こんばんは");
  // Restored through the taskbar's window, as a click on a Windows taskbar
  // button does: the main window is back, in front, and typed keys land in
  // the input box.
  postMessage(taskbar, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(waitUntil([&] { return !IsIconic(taskbar) && IsWindowVisible(app.Main()); }, kWait))
      << "after restoring: taskbar window iconic " << IsIconic(taskbar) << ", main window visible "
      << IsWindowVisible(app.Main());
  TypeIntoInputBox(app, "b", L"ab");

  // Minimised by the main window's system command (a Windows caption's
  // minimise button), restored as a taskbar of this desktop restores it:
  // the window manager is asked to activate the window titled "ホロネ".
  postMessage(app.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(waitUntil([&] { return IsIconic(taskbar) && !IsWindowVisible(app.Main()); }, kWait));
  ASSERT_TRUE(XdotoolOnWindowTitled(app, L"ホロネ", "windowactivate"));
  ASSERT_TRUE(waitUntil([&] { return !IsIconic(taskbar) && IsWindowVisible(app.Main()); }, kWait));
  TypeIntoInputBox(app, "c", L"abc");
  ASSERT_TRUE(app.GameCommand(toUtf8(L"chat lobby mjfan\tおやすみ")));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 3; }, kWait)) << "the line did not reach the grid";
  saveScreenshot(currentExeDir() + L"\\desktop-restored.png");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

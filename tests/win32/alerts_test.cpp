// Alerts seen from outside: a watched user's line or a keyword's stands out
// in the grid (its pixels), flashes the taskbar button while another
// program is in front (what Wine asks of the X desktop for it), keywords
// typed into the keyword window reach "keywords.txt", and a settings file
// from before stays as it was. Input goes through the X server (xdotool).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

// The requests for window states that Wine sends the X desktop (through
// tests/win32/x_attention), recorded while this lives.
class DesktopRequests {
 public:
  explicit DesktopRequests(const HoroneApp& app) : app_(app) {
    out_ = app.UnixFile(L"x-requests.txt");
    pid_ = app.UnixFile(L"x-requests.pid");
    started_ = app.Shell("\"$1\" \"$2\" </dev/null >/dev/null 2>&1 & echo $! >\"$3\"", {X_ATTENTION, out_, pid_}) == 0 &&
               waitUntil([&] { return Lines().size() >= 1; }, kWait);
  }
  ~DesktopRequests() { app_.Shell("kill \"$(cat \"$1\")\"", {pid_}); }
  bool started() const { return started_; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string text = app_.ReadFile(L"x-requests.txt");
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      if (end == std::string::npos) break;  // a line still being written
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  // How many requests `what` ("add" or "remove") for the demands-attention
  // state of the window titled `title` there were: all of them, or those
  // after the `from`-th and before the `to`-th request of the marker
  // (RequestMarker; 0 is the start, -1 the end).
  int Attention(const std::string& what, const std::wstring& title, int from = 0, int to = -1) const {
    const std::string line = what + " _NET_WM_STATE_DEMANDS_ATTENTION " + toUtf8(title);
    const std::string mark = "add _NET_WM_STATE_DEMANDS_ATTENTION " + toUtf8(kMarkerTitle);
    int marks = 0, n = 0;
    for (const auto& l : Lines()) {
      if (l == mark) ++marks;
      if (marks >= from && (to < 0 || marks < to) && l == line) ++n;
    }
    return n;
  }
  static constexpr const wchar_t* kMarkerTitle = L"request marker";

 private:
  const HoroneApp& app_;
  std::string out_, pid_;
  bool started_ = false;
};

// A window of this test's own whose flash requests mark a point among the
// recorded ones: a request of ホロネ's that comes before the marker's in the
// file was asked before ホロネ handled what the test did before Mark().
class RequestMarker {
 public:
  RequestMarker() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HoroneTestRequestMarker";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, DesktopRequests::kMarkerTitle, WS_OVERLAPPEDWINDOW, 1390, 1090,
                              200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    if (window_) ShowWindow(window_, SW_SHOWNOACTIVATE);
  }
  ~RequestMarker() {
    if (window_) DestroyWindow(window_);
  }
  // Asks for the marker's flash once more and waits until the request is
  // recorded; returns how many there are (0 if it was not seen).
  int Mark(const DesktopRequests& requests) {
    FLASHWINFO stop{sizeof(FLASHWINFO), window_, FLASHW_STOP, 0, 0};
    FlashWindowEx(&stop);
    FLASHWINFO flash{sizeof(FLASHWINFO), window_, FLASHW_TRAY, 1, 0};
    FlashWindowEx(&flash);
    ++marks_;
    // This thread's X requests leave for the X server as it looks at its
    // messages (Wine flushes the display there).
    const bool seen = waitUntil(
        [&] {
          MSG m;
          while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
          return requests.Attention("add", DesktopRequests::kMarkerTitle) == marks_;
        },
        kWait);
    return seen ? marks_ : 0;
  }

 private:
  HWND window_ = nullptr;
  int marks_ = 0;
};

// The colour most pixels of a grid row (list view item) have on the screen,
// 0x00RRGGBB: the row's background.
uint32_t RowBackground(HWND grid, int item) {
  const RECT row = listViewItemRect(grid, item);
  const RECT client = clientRect(grid);
  const Image image = captureWindow(grid);
  // captureWindow covers the window's rectangle; the row is in client pixels.
  POINT origin{0, 0};
  ClientToScreen(grid, &origin);
  RECT window;
  GetWindowRect(grid, &window);
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  std::map<uint32_t, int> counts;
  for (int y = std::max<int>(row.top, 0); y < std::min<int>(row.bottom, client.bottom); ++y) {
    for (int x = std::max<int>(row.left, 0); x < std::min<int>(row.right, client.right); ++x) {
      ++counts[image.at(x + dx, y + dy)];
    }
  }
  uint32_t most = 0;
  int n = -1;
  for (const auto& [colour, count] : counts) {
    if (count > n) most = colour, n = count;
  }
  return most;
}

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::wstring Title(HWND h) { return windowText(h); }

class Alerts : public RealInputTest {};

TEST_F(Alerts, AWatchedLineStandsOutAndFlashesTheWindowOnlyWhileAnotherIsInFront) {
  HoroneApp app;
  app.WriteFile(L"userlist.txt", "watched\r\n");
  app.StartGame();
  HWND lobby = waitForTopLevelWindow({L"#32770", L"", app.Game().pid()}, kWait);
  ASSERT_NE(lobby, nullptr) << "the stand-in game's lobby did not open";
  // Out of ホロネ's way, in the screen's corner, to be clicked on.
  SetWindowPos(lobby, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  app.Start();
  DesktopRequests requests(app);
  ASSERT_TRUE(requests.started()) << "tests/win32/x_attention could not be started";
  RequestMarker marker;
  // The taskbar button is the application's window's, which owns the main
  // window: the flash is asked for it ("ホロネ").
  HWND taskbar = GetWindow(app.Main(), GW_OWNER);
  ASSERT_NE(taskbar, nullptr);
  const std::wstring title = Title(taskbar);
  ASSERT_EQ(title, L"ホロネ");

  ChooseFromGridMenu(app, kAlert1, GridMenuOpening::RealRightClick);
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait));

  // In front: a watched line stands out, and nothing flashes. The lines
  // after it keep the selection (the auto-scroll's) off it.
  ASSERT_TRUE(app.Deliver(L"\r\nwatched\t>おはよう"));
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>こんにちは"));
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>こんばんは"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 4; }, kWait));
  // Every request ホロネ asked while handling those lines is recorded before
  // the marker's.
  const int inFront = marker.Mark(requests);
  ASSERT_EQ(inFront, 1) << "the marker's request was not recorded";
  // The unwatched user's row is the window's background; the watched
  // user's is not, nor the selection's (once painted).
  const uint32_t plain = Rgb(GetSysColor(COLOR_WINDOW)), selected = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(waitUntil(
      [&] {
        const uint32_t watched = RowBackground(app.Grid(), 0), other = RowBackground(app.Grid(), 1);
        return other == plain && watched != plain && watched != selected;
      },
      kWait));
  EXPECT_EQ(RowBackground(app.Grid(), 1), Rgb(GetSysColor(COLOR_WINDOW)));
  EXPECT_NE(RowBackground(app.Grid(), 0), RowBackground(app.Grid(), 1)) << "the watched user's row does not stand out";
  EXPECT_NE(RowBackground(app.Grid(), 0), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(requests.Attention("add", title, 0, inFront), 0) << "the window flashed while in front";
  saveWindowScreenshot(app.Main(), currentExeDir() + L"\\screenshot-alerts.png");

  // Another program in front: the next watched line flashes ホロネ's button.
  const RECT lobbyClient = clientRect(lobby);
  ASSERT_TRUE(realClick(screenPointOf(lobby, {lobbyClient.right - 8, lobbyClient.bottom - 8,
                                              lobbyClient.right - 4, lobbyClient.bottom - 4})));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == lobby; }, kWait)) << "the lobby did not come to the front";
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>ただいま"));
  ASSERT_TRUE(app.Deliver(L"\r\nwatched\t>呼びました？"));
  // Asked after the lobby came to the front (after the marker).
  ASSERT_TRUE(waitUntil([&] { return requests.Attention("add", title, inFront) == 1; }, kWait))
      << "no request to flash ホロネ's window; the requests seen:\n"
      << ::testing::PrintToString(requests.Lines());
  EXPECT_EQ(requests.Attention("remove", title), 0);
  // More watched lines while it flashes ask for nothing more.
  ASSERT_TRUE(app.Deliver(L"\r\nwatched\t>もしもし"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 7; }, kWait));
  ASSERT_EQ(marker.Mark(requests), 2) << "the marker's request was not recorded";
  EXPECT_EQ(requests.Attention("add", title), 1);

  // Brought to the front, it stops.
  ASSERT_TRUE(realClick(screenCenterOf(app.Status())));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait));
  EXPECT_TRUE(waitUntil([&] { return requests.Attention("remove", title) == 1; }, kWait))
      << "the flash did not end when ホロネ came to the front";
  EXPECT_EQ(requests.Attention("add", title), 1);
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(Alerts, KeywordsTypedIntoTheKeywordWindowReachTheirFileAndMatch) {
  HoroneApp app;
  app.Start();
  ChooseFromGridMenu(app, kKeywords1, GridMenuOpening::RealRightClick);
  HWND box = waitForTopLevelWindow({L"TKeywordBox", L"通知キーワード", app.App().pid()}, kWait);
  ASSERT_NE(box, nullptr) << "the keyword window did not open";
  HWND field = nullptr, list = nullptr;
  for (HWND h : childWindows(box, L"TEdit")) field = h;
  for (HWND h : childWindows(box, L"ListBox")) list = h;
  ASSERT_NE(field, nullptr);
  ASSERT_NE(list, nullptr);
  int count = 0;
  for (const wchar_t* keyword : {L"ロン", L"Riichi"}) {
    ASSERT_TRUE(realClick(screenCenterOf(field)));
    typeText(field, keyword);
    ASSERT_TRUE(realKey("Return"));
    ++count;
    ASSERT_TRUE(waitUntil([&] { return listBoxCount(list) == count; }, kWait)) << "Enter did not add the keyword";
    EXPECT_EQ(windowText(field), L"");
  }
  EXPECT_EQ(listBoxItem(list, 0), L"ロン");
  EXPECT_FALSE(app.Exists(L"keywords.txt")) << "written before the window closed";
  saveWindowScreenshot(box, currentExeDir() + L"\\keyword-box.png");

  HWND closeButton = findButton(box, L"閉じる");
  ASSERT_NE(closeButton, nullptr);
  ASSERT_TRUE(realClick(screenCenterOf(closeButton)));
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(box); }, kWait));
  ASSERT_TRUE(waitUntil([&] { return app.Exists(L"keywords.txt"); }, kWait));
  EXPECT_EQ(app.ReadFile(L"keywords.txt"), "\x83\x8d\x83\x93\r\nRiichi\r\n") << "code page 932, CR LF";

  // On with all users logged: an unwatched user's line with a keyword stands out.
  ChooseFromGridMenu(app, kAlert1, GridMenuOpening::RealRightClick);
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>それ、ロンです"));
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>ろん"));
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>RIICHI!"));
  ASSERT_TRUE(app.Deliver(L"\r\nsomeone\t>end"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 5; }, kWait));
  const uint32_t plain = Rgb(GetSysColor(COLOR_WINDOW));
  // Painted: the first and third rows stand out once the lines are drawn.
  EXPECT_TRUE(waitUntil(
      [&] { return RowBackground(app.Grid(), 0) != plain && RowBackground(app.Grid(), 2) != plain; }, kWait));
  EXPECT_NE(RowBackground(app.Grid(), 0), plain) << "ロン";
  EXPECT_EQ(RowBackground(app.Grid(), 1), plain) << "ろん is another word";
  EXPECT_NE(RowBackground(app.Grid(), 2), plain) << "RIICHI, letter case ignored";
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST(AlertSettings, ASettingsFileFromBeforeStaysAsItWasAndASwitchIsKept) {
  HoroneApp app;
  app.WriteFile(L"horone.INI", "[Mine]\r\nkey=value\r\n");
  app.Start();
  EXPECT_EQ(app.CloseAndWait(), 0u);
  const std::string before = app.ReadFile(L"horone.INI");
  ASSERT_NE(before.find("[Form]"), std::string::npos) << before;
  EXPECT_EQ(before.find("[Alert]"), std::string::npos) << before;

  // A run that never touches the alerts leaves the file byte for byte.
  app.Start();
  ASSERT_TRUE(app.Deliver(L"\r\nalice\t>hello"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, kWait));
  EXPECT_EQ(app.CloseAndWait(), 0u);
  EXPECT_EQ(app.ReadFile(L"horone.INI"), before);

  // Switched on: the section is written and read at the next start.
  app.Start();
  app.Command(kAlert1);
  EXPECT_EQ(app.CloseAndWait(), 0u);
  const std::string after = app.ReadFile(L"horone.INI");
  EXPECT_NE(after.find("[Alert]\r\nEnabled=1\r\nSound=0\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("[Mine]\r\nkey=value\r\n"), std::string::npos) << after;
}

}  // namespace
}  // namespace horonetest

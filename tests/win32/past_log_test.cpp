// The past-log window driven as a user does, through the X server: opened
// from the grid's menu and with Ctrl+Shift+F, a search over the daily files
// the test wrote, 中止 during a long one, and the intake going on meanwhile.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

std::string Record(const std::string& time, const std::string& user, const std::string& content) {
  return "Table1\t2026/01/01\t" + time + "\t" + user + "\t" + content + "\r\n";
}

class PastLogWindow : public RealInputTest {
 protected:
  HoroneApp app;
  void WriteLog(const std::wstring& name, const std::string& bytes) {
    CreateDirectoryW(app.File(L"log").c_str(), nullptr);
    app.WriteFile(L"log\\" + name, bytes);
  }
  void StartWithLogOn() {
    app.WriteFile(L"horone.INI", "[Log]\r\nEnabled=1\r\n");
    app.Start();
  }
  HWND WaitBox() { return waitForTopLevelWindow({L"TPastLogBox", L"過去ログ検索", app.App().pid(), true}, kWait); }
  static HWND Results(HWND box) { return findChild(box, L"SysListView32"); }
  // The count label: the one static text that ends with "日)".
  static std::wstring CountText(HWND box) {
    std::wstring found;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      const std::wstring t = windowText(c);
      if (t.size() > 2 && t.compare(t.size() - 2, 2, L"日)") == 0) found = t;
    }
    return found;
  }
  static bool RealClickOn(HWND control) { return realClick(screenCenterOf(control)); }
  // Types ASCII text into the search field as a user does.
  static bool TypeSearch(HWND box, const std::string& text) {
    HWND edit = findChild(box, L"TEdit");
    return edit && RealClickOn(edit) && xdotool({"type", "--delay", "20", text});
  }
};

TEST_F(PastLogWindow, OpensFromTheMenuAndCtrlShiftFAndFindsTheLinesOfEveryDay) {
  WriteLog(L"horone-2026-01-01.log", Record("10:00:00", "tarou", "first day") + Record("10:00:01", "jirou", "x"));
  WriteLog(L"horone-2026-01-02.log", Record("11:00:00", "hanako", "hi TAROU") + Record("11:00:01", "x", "y"));
  WriteLog(L"horone-2026-01-03.log", Record("12:00:00", "Tarou", "third day") + "Table1\ttorn tarou");
  WriteLog(L"notes.txt", Record("13:00:00", "tarou", "not a daily file"));
  StartWithLogOn();

  ChooseFromGridMenu(app, kPastLog1, GridMenuOpening::RealRightClick);
  HWND box = WaitBox();
  ASSERT_NE(box, nullptr) << "the window did not open from the menu";
  EXPECT_EQ(GetWindow(box, GW_OWNER), app.Main());
  ASSERT_TRUE(RealClickOn(findButton(box, L"閉じる")));
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(box); }, kWait));

  SetForegroundWindow(app.Main());
  const RECT client = clientRect(app.Grid());
  ASSERT_TRUE(realClick(screenPointOf(app.Grid(), {client.right / 2, client.bottom - 8, client.right / 2 + 1,
                                                   client.bottom - 7})));
  ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == app.Main(); }, kWait));
  ASSERT_TRUE(realKey("ctrl+shift+f"));
  ASSERT_EQ(WaitBox(), box) << "Ctrl+Shift+F did not open the window";

  EXPECT_EQ(listViewHeaderTexts(Results(box)),
            (std::vector<std::wstring>{L"場所", L"年月日", L"時間", L"ユーザ名", L"内容"}));
  EXPECT_NE(findChild(box, L"msctls_progress32"), nullptr);
  EXPECT_NE(findChildWithText(box, L"Button", L"無視した行も表示"), nullptr);
  ASSERT_TRUE(TypeSearch(box, "tarou"));
  ASSERT_TRUE(RealClickOn(findButton(box, L"検索")));
  std::wstring count;
  EXPECT_TRUE(waitUntil([&] { return (count = CountText(box)) == L"4件 (3日中 3日)"; }, kWait)) << toUtf8(count);
  HWND results = Results(box);
  ASSERT_EQ(listViewItemCount(results), 5);  // four lines and the empty row
  EXPECT_EQ(listViewColumn(results, 3, 0, 4), (std::vector<std::wstring>{L"tarou", L"hanako", L"Tarou", L""}));
  EXPECT_EQ(listViewItemText(results, 3, 4), L"Table1\ttorn tarou");  // the torn last line, whole
  // Every line is painted, the first included (it was the empty last row
  // before the results came): its user and content columns have far more
  // ink than the empty row's.
  std::vector<int> ink(5, 0);
  EXPECT_TRUE(waitUntil(
      [&] {
        for (int i = 0; i < 5; ++i) ink[i] = RowInk(results, i, 3);
        for (int i = 0; i < 3; ++i) {
          if (ink[i] < ink[4] + 30) return false;
        }
        return true;
      },
      kWait))
      << "pixels off the background in the user and content columns: " << ::testing::PrintToString(ink);
  // A picture of the window for the documentation, when asked for.
  if (const char* shot = getenv("HORONE_PAST_LOG_SCREENSHOT")) {
    writePng(captureWhenStill(windowRect(box), kWait), fromUtf8(shot));
  }
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

TEST_F(PastLogWindow, StopEndsALongSearchAndTheIntakeGoesOnMeanwhile) {
  CreateDirectoryW(app.File(L"log").c_str(), nullptr);
  // 400 days of 2.6 MB, each line with the text in its place column (not
  // searched, so every line is looked at) and one line a day that matches.
  ASSERT_EQ(app.Shell("cd \"$1\" && line=$(printf 'tarou-table\\t2025/01/01\\t10:00:00\\tjirou\\tnothing to see here\\r') && "
                      "block=$(yes \"$line\" | head -n 45000) && "
                      "for i in $(seq 1 400); do d=$(date -d \"2024-01-01 + $i days\" +%F); "
                      "{ echo \"$block\"; printf 'Table1\\t2025/01/01\\t10:00:00\\ttarou\\tfound\\r\\n'; } "
                      "> horone-$d.log; done",
                      {app.UnixFile(L"log")}),
            0);
  StartWithLogOn();
  ChooseFromGridMenu(app, kPastLog1, GridMenuOpening::Posted);
  HWND box = WaitBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(TypeSearch(box, "tarou"));
  HWND status = findChild(box, L"msctls_statusbar32");
  const std::wstring done = L"400件 (400日中 400日)";
  ASSERT_TRUE(RealClickOn(findButton(box, L"検索")));
  ASSERT_TRUE(waitUntil([&] { return CountText(box) != L"0件 (0日中 0日)"; }, kWait));
  // A line delivered while the search runs is logged, in the grid and its
  // day's file; the search was running before and still runs after it.
  ASSERT_EQ(statusBarText(status, 0), L"検索中...");
  ASSERT_TRUE(app.Deliver(L"\r\nalice\t>during the search"));
  EXPECT_EQ(app.Row(0)[4], L"during the search");
  ASSERT_EQ(statusBarText(status, 0), L"検索中...") << "the search ended before the line came; more days needed";
  ASSERT_TRUE(RealClickOn(findButton(box, L"中止")));
  ASSERT_TRUE(waitUntil([&] { return statusBarText(status, 0).rfind(L"中止しました", 0) == 0; }, kWait))
      << toUtf8(statusBarText(status, 0));
  const std::wstring stopped = CountText(box);
  std::cout << "count at the stop: " << toUtf8(stopped) << std::endl;
  EXPECT_NE(stopped, done) << "the search ran to its end before 中止";
  // A later line is logged; by then a search that went on would have moved the count.
  ASSERT_TRUE(app.Deliver(L"\r\nbob\t>after the stop"));
  ASSERT_TRUE(app.Deliver(L"\r\ncarol\t>and later"));
  EXPECT_EQ(CountText(box), stopped);
  EXPECT_FALSE(IsWindowEnabled(findButton(box, L"中止")));
  EXPECT_EQ(app.CloseAndWait(), 0u);
  EXPECT_EQ(app.Shell("grep -rqF 'during the search' \"$1\"", {app.UnixFile(L"log")}), 0)
      << "the line is not in its day's file";
}

}  // namespace
}  // namespace horonetest

// The ignore lists seen from outside, driven by real input: the grid menu's
// このユーザを無視 on a right-clicked row, the ignore window's fields and
// buttons, the two files it writes, and the day's file that still records
// an ignored line.
#include <gtest/gtest.h>

#include "horone_app.h"

namespace horonetest {
namespace {

using namespace wintest;

class IgnoreByHand : public RealInputTest {};

// Chooses an item of the grid's context menu opened by a real right-click on
// the row `item` (made current by a left click first, as the grid's
// commands act on the current row).
void ChooseOnRow(const HoroneApp& app, int item, WORD command) {
  ASSERT_TRUE(realClick(GridRowPoint(app.Grid(), item)));
  ASSERT_TRUE(realClick(GridRowPoint(app.Grid(), item), 3));
  HWND menu = waitForPopupMenu(app.App().pid(), kWait);
  ASSERT_NE(menu, nullptr) << "the right-click opened no menu";
  choosePopupMenuItem(menu, GridMenuPlace(command));
  ASSERT_TRUE(waitUntil([&] { return findPopupMenu(app.App().pid()) == nullptr; }, kWait));
}

TEST_F(IgnoreByHand, IgnoringARowsUserHidesTheirNextLineWhileTheDaysFileRecordsIt) {
  HoroneApp app;
  app.WriteFile(L"horone.INI", "[Log]\r\nEnabled=1\r\n");
  app.StartWithClock("2026-12-11 12:00:00");
  ASSERT_TRUE(app.Deliver(L"\r\n荒らし\t>買って"));
  ASSERT_TRUE(app.Deliver(L"\r\nfriend\t>hi"));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 3; }, kWait));
  ChooseOnRow(app, 0, kIgnoreUser1);

  // The command ran once a line after it sees the user ignored: deliver
  // until one is, each followed by another user's line that must be logged.
  int probes = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        ++probes;
        const int before = app.Rows();
        if (!app.Deliver(L"\r\n荒らし\t>again " + std::to_wstring(probes)) ||
            !app.Deliver(L"\r\nfriend\t>later " + std::to_wstring(probes))) {
          ADD_FAILURE() << "a line was not taken";
          return true;
        }
        return app.Rows() == before + 1;  // the later line logged, the ignored one not
      },
      kWait));
  const std::vector<std::wstring> last = app.Row(app.Rows() - 2);
  EXPECT_EQ(last[3], L"friend");
  EXPECT_EQ(last[4], L"later " + std::to_wstring(probes));
  EXPECT_EQ(app.Row(app.Rows() - 3)[3], probes == 1 ? L"friend" : L"荒らし") << "only the ignored line is missing";
  EXPECT_EQ(app.Panel(1), L"later " + std::to_wstring(probes));

  const std::string file = app.ReadFile(L"log\\horone-2026-12-11.log");
  const std::string ignored = toCodePage(L"\t荒らし\tagain " + std::to_wstring(probes) + L"\r\n", 932);
  const std::string after = toCodePage(L"\tfriend\tlater " + std::to_wstring(probes) + L"\r\n", 932);
  ASSERT_NE(file.find(ignored), std::string::npos) << "the day's file does not record the ignored line";
  EXPECT_LT(file.find(ignored), file.find(after));
  EXPECT_EQ(app.CloseAndWait(), 0u);
  EXPECT_EQ(app.ReadFile(L"ignore-users.txt"), toCodePage(L"荒らし\r\n", 932)) << "written at close, CR LF";
  EXPECT_FALSE(app.Exists(L"ignore-words.txt")) << "the words never changed";
}

TEST_F(IgnoreByHand, TheListWindowAddsAndDeletesCountsTodayAndWritesBothFilesOnClose) {
  HoroneApp app;
  app.WriteFile(L"userlist.txt", toCodePage(L"常連\r\n", 932));
  app.Start();
  ChooseFromGridMenu(app, kIgnoreList1, GridMenuOpening::RealRightClick);
  HWND box = waitForTopLevelWindow({L"TIgnoreBox", L"無視リスト (今日 0行)", app.App().pid()}, kWait);
  ASSERT_NE(box, nullptr) << "the ignore window did not open";
  const std::vector<HWND> fields = childWindows(box, L"TEdit"), lists = childWindows(box, L"ListBox");
  ASSERT_EQ(fields.size(), 2u);
  ASSERT_EQ(lists.size(), 2u);
  HWND userField = fields[0], wordField = fields[1], users = lists[0], words = lists[1];

  auto type = [&](HWND field, HWND list, const wchar_t* text, int count) {
    ASSERT_TRUE(realClick(screenCenterOf(field)));
    typeText(field, text);
    ASSERT_TRUE(realKey("Return"));
    ASSERT_TRUE(waitUntil([&] { return listBoxCount(list) == count; }, kWait)) << "Enter did not add " << toUtf8(text);
    EXPECT_EQ(windowText(field), L"");
  };
  type(userField, users, L"常連", 1);
  type(userField, users, L"zz", 2);
  type(wordField, words, L"Spam", 1);
  HWND both = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (HWND label : childWindows(box, L"Static")) {
          if (windowText(label).find(L"監視リストにもあります") != std::wstring::npos) both = label;
        }
        return both != nullptr;
      },
      kWait))
      << "no line says that a name is on the watch list too";
  EXPECT_EQ(windowText(both), L"常連 は監視リストにもあります。無視が優先されます");

  // Deleted by hand: "zz" selected (where the locale's order put it), then
  // the users' 削除.
  HWND deleteUser = findButton(box, L"削除", 0);
  ASSERT_NE(deleteUser, nullptr);
  const int zz = listBoxItem(users, 0) == L"zz" ? 0 : 1;
  ASSERT_EQ(listBoxItem(users, zz), L"zz");
  const RECT listClient = clientRect(users);
  const int itemHeight = static_cast<int>(SendMessageW(users, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemHeight, 0);
  ASSERT_TRUE(realClick(
      screenPointOf(users, {4, zz * itemHeight + 2, listClient.right - 4, (zz + 1) * itemHeight - 2})));
  ASSERT_TRUE(waitUntil([&] { return isWindowEnabled(deleteUser); }, kWait));
  ASSERT_TRUE(realClick(screenCenterOf(deleteUser)));
  ASSERT_TRUE(waitUntil([&] { return listBoxCount(users) == 1; }, kWait));
  EXPECT_EQ(listBoxItem(users, 0), L"常連");
  EXPECT_EQ(listBoxItem(words, 0), L"Spam");

  // The title counts the lines ignored today, while the window is open.
  ASSERT_TRUE(app.Deliver(L"\r\n常連\t>hello"));
  ASSERT_TRUE(app.Deliver(L"\r\nother\t>SPAM!"));
  ASSERT_TRUE(app.Deliver(L"\r\nother\t>fine"));
  EXPECT_TRUE(waitUntil([&] { return windowText(box) == L"無視リスト (今日 2行)"; }, kWait)) << toUtf8(windowText(box));
  ASSERT_TRUE(waitUntil([&] { return app.Rows() == 2; }, kWait));
  EXPECT_EQ(app.Row(0)[4], L"fine");
  saveWindowScreenshot(box, currentExeDir() + L"\\ignore-box.png");

  EXPECT_FALSE(app.Exists(L"ignore-users.txt")) << "written before the window closed";
  ASSERT_TRUE(realClick(screenCenterOf(findButton(box, L"閉じる"))));
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(box); }, kWait));
  ASSERT_TRUE(waitUntil([&] { return app.Exists(L"ignore-words.txt"); }, kWait));
  EXPECT_EQ(app.ReadFile(L"ignore-users.txt"), toCodePage(L"常連\r\n", 932)) << "code page 932, CR LF";
  EXPECT_EQ(app.ReadFile(L"ignore-words.txt"), "Spam\r\n");
  EXPECT_EQ(app.CloseAndWait(), 0u);
}

}  // namespace
}  // namespace horonetest

// The ignore lists: which lines they hide (users as the watch list compares
// them, words as the keywords match), what an ignored line still reaches
// (the day's file) and what it does not (grid, status bar, alerts), the
// count of today, the ignore window and the two files.
#include <gtest/gtest.h>

#include "fakes.h"
#include "layout/main_window.h"
#include "lists/ignore_lists.h"

namespace horone::testing {
namespace {

const std::string kUsers = "C:\\Games\\ignore-users.txt";
const std::string kWords = "C:\\Games\\ignore-words.txt";
const std::string kLogFolder = "C:\\Games\\log\\";

// A started main window with every user logged, the daily files and the
// alerts on, and the watch list holding "alice".
struct Ignoring : ::testing::Test {
  Harness h;
  TForm2* f = nullptr;
  void SetUp() override {
    h.settings.SetIn(h.IniPath(), "Log", "Enabled", "1");
    h.files.files[h.UserList()] = "alice\r\n";
    f = &h.Start();
    f->CheckBox2.SetChecked(true);
    f->Alert1.UserClick();
  }
  // Delivers a line and gives its row, 0 when the grid did not get it.
  int Line(const std::string& user, const std::string& content) {
    const int before = f->StringGrid1.RowCount();
    h.Deliver("\r\n" + user + "\t>" + content);
    return f->StringGrid1.RowCount() > before ? LoggedRows : 0;
  }
  void AddUser(const std::string& user) {
    f->IgnoreBox.UserText.PlatformTextChanged(user);
    f->IgnoreBox.UserAddButton.UserClick();
  }
  void AddWord(const std::string& word) {
    f->IgnoreBox.WordText.PlatformTextChanged(word);
    std::uint16_t key = kKeyReturn;
    f->IgnoreBox.WordText.UserKeyUp(key, {});  // Enter adds
  }
  std::string Today() { return h.files.files[kLogFolder + "horone-2026-12-11.log"]; }
};

TEST_F(Ignoring, UsersAsTheWatchListComparesThemWordsAsKeywordsMatch) {
  f->IgnoreList1.UserClick();
  AddUser("zed");
  AddUser("bob");
  AddWord("riichi");
  AddWord("ヰ");
  struct Case {
    const char* what;
    std::string user, content;
    bool hidden;
  } cases[] = {
      {"an ignored user", "bob", "hello", true},
      {"the user under the list's comparison rule", "BOB", "hello", true},
      {"another user", "bobby", "hello", false},
      {"a word", "carol", "go riichi go", true},
      {"a word, letter case ignored", "carol", "RiIcHi!", true},
      {"a word never across a double-byte boundary", "carol", "麻雀", false},  // 96 83 90 9D holds 83 90
      {"the word as a character", "carol", "ヰです", true},
      {"a word in the user's name only", "riichi", "hello", false},
  };
  const IgnoreRules copy = f->Ignore().Snapshot([](std::string_view a, std::string_view b) {
    FakeLocale locale;
    return locale.CompareText(a, b);
  });
  for (const auto& c : cases) {
    const int row = Line(c.user, c.content);
    EXPECT_EQ(row == 0, c.hidden) << c.what;
    EXPECT_EQ(f->Ignore().Hides(c.user, c.content), c.hidden) << c.what;
    EXPECT_EQ(copy.Hides(c.user, c.content), c.hidden) << c.what << " (the copy for another thread)";
  }
  // The copy stays as it was made; the lists' own answer follows a change.
  ASSERT_EQ(f->IgnoreBox.UserList.Items(), (std::vector<std::string>{"bob", "zed"}));
  f->IgnoreBox.UserList.UserSelect(0);
  f->IgnoreBox.UserDeleteButton.UserClick();
  EXPECT_EQ(f->IgnoreBox.UserList.Items(), std::vector<std::string>{"zed"});
  EXPECT_FALSE(f->Ignore().Hides("bob", "hello"));
  EXPECT_TRUE(copy.Hides("bob", "hello"));
  EXPECT_GT(Line("bob", "hello"), 0) << "a deleted user's lines show again";
}

TEST_F(Ignoring, AnIgnoredLineReachesNeitherGridNorStatusBarNorAlertsButTheDaysFile) {
  f->Keywords1.UserClick();
  f->KeywordBox.KeywordText.PlatformTextChanged("riichi");
  f->KeywordBox.AddButton.UserClick();
  f->IgnoreList1.UserClick();
  AddWord("spam");
  ASSERT_GT(Line("carol", "before"), 0);
  const int rows = f->StringGrid1.RowCount();
  const int marked = Line("dave", "riichi");
  ASSERT_TRUE(f->StringGrid1.RowMarked(marked));
  const int sounds = h.dialogs.sounds;

  // Watched (alice), a keyword (riichi): either would stand out; ignored, none shows.
  EXPECT_EQ(Line("alice", "riichi spam"), 0);
  EXPECT_EQ(Line("dave", "SPAM riichi"), 0);
  EXPECT_EQ(f->StringGrid1.RowCount(), rows + 1) << "only the marked line's row was added";
  EXPECT_EQ(f->StatusBar1.Panel(status_panel::kUser).text, "dave");
  EXPECT_EQ(f->StatusBar1.Panel(status_panel::kContent).text, "riichi") << "the last line shown stays";
  EXPECT_EQ(h.dialogs.sounds, sounds);
  EXPECT_EQ(Today(),
            "\t2026/12/11\t09:05:07\tcarol\tbefore\r\n"
            "\t2026/12/11\t09:05:07\tdave\triichi\r\n"
            "\t2026/12/11\t09:05:07\talice\triichi spam\r\n"
            "\t2026/12/11\t09:05:07\tdave\tSPAM riichi\r\n")
      << "the day's file records every line";

  // While the watch list filters, an unwatched ignored line is not logged anywhere.
  f->CheckBox2.SetChecked(false);
  EXPECT_EQ(Line("erin", "spam"), 0);
  EXPECT_EQ(Line("alice", "spam"), 0);
  EXPECT_EQ(Today().find("erin"), std::string::npos);
  EXPECT_NE(Today().find("alice\tspam\r\n"), std::string::npos);
}

TEST_F(Ignoring, IgnoreWinsOverTheWatchListAndTheWindowSaysSo) {
  f->CheckBox2.SetChecked(false);  // the watch list filters
  ASSERT_GT(Line("alice", "hi"), 0);
  f->IgnoreList1.UserClick();
  EXPECT_EQ(f->IgnoreBox.BothLabel.Caption(), "");
  AddUser("ALICE");
  EXPECT_EQ(f->IgnoreBox.BothLabel.Caption(), "ALICE は監視リストにもあります。無視が優先されます");
  EXPECT_EQ(Line("alice", "hi"), 0);
  // The watch list's change is seen too.
  f->ListBox1.UserSelect(0);
  f->Button5.UserClick();
  EXPECT_EQ(f->IgnoreBox.BothLabel.Caption(), "");
  f->AddWatchedUser("Alice");
  EXPECT_EQ(f->IgnoreBox.BothLabel.Caption(), "ALICE は監視リストにもあります。無視が優先されます");
}

TEST_F(Ignoring, TheWindowsTitleCountsTodaysIgnoredLinesAndStartsAgainNextDay) {
  f->IgnoreList1.UserClick();
  EXPECT_EQ(f->IgnoreBox.Caption(), "無視リスト (今日 0行)");
  AddUser("bob");
  for (int i = 0; i < 3; ++i) Line("bob", "x");
  Line("carol", "x");
  EXPECT_EQ(f->IgnoreBox.Caption(), "無視リスト (今日 3行)");
  f->IgnoreBox.Close();
  Line("bob", "x");
  f->IgnoreList1.UserClick();
  EXPECT_EQ(f->IgnoreBox.Caption(), "無視リスト (今日 4行)") << "counted while the window was closed";

  h.clock.now = {2026, 12, 12, 0, 0, 1, 0};
  h.timers.Advance(1000);  // the countdown's tick sees the new day
  EXPECT_EQ(f->IgnoreBox.Caption(), "無視リスト (今日 0行)");
  Line("bob", "x");
  EXPECT_EQ(f->IgnoreBox.Caption(), "無視リスト (今日 1行)");
}

TEST_F(Ignoring, TheGridsCommandIgnoresTheSelectedRowsUser) {
  const int row = Line("mallory", "buy gold");
  f->StringGrid1.UserSelectRow(row);
  f->IgnoreUser1.UserClick();
  EXPECT_EQ(Line("MALLORY", "again"), 0);
  f->IgnoreList1.UserClick();
  EXPECT_EQ(f->IgnoreBox.UserList.Items(), std::vector<std::string>{"mallory"});
  // The header row names no user.
  f->SelectedRow = 0;
  f->IgnoreUser1.UserClick();
  EXPECT_EQ(f->Ignore().Users(), std::vector<std::string>{"mallory"});
}

TEST(IgnoreFiles, NothingIsWrittenForAUserWhoNeverChangedTheLists) {
  Harness h;
  h.files.files[kWords] = "spam\r\n";
  TForm2& f = h.Start();
  f.IgnoreList1.UserClick();
  f.IgnoreBox.Close();
  f.Exit1Click();
  EXPECT_EQ(h.files.files.count(kUsers), 0u);
  EXPECT_EQ(h.files.files[kWords], "spam\r\n");
  EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST(IgnoreFiles, ReadAtStartWrittenAsCodePage932WithCrLfWhenTheWindowClosesOrAtExit) {
  Harness h;
  h.files.files[kUsers] = "zed\r\nアリス\r\n";
  {
    TForm2& f = h.Start();
    h.Deliver("\r\nzed\t>hi");
    EXPECT_EQ(f.StatusBar1.Panel(status_panel::kUser).text, "") << "read at start: ignored";
    f.IgnoreList1.UserClick();
    f.IgnoreBox.UserText.PlatformTextChanged("麻雀太郎");
    f.IgnoreBox.UserAddButton.UserClick();
    f.IgnoreBox.WordText.PlatformTextChanged("ロン");
    f.IgnoreBox.WordAddButton.UserClick();
    EXPECT_EQ(h.files.files.count(kWords), 0u) << "nothing written before the window closes";
    f.IgnoreBox.Close();
    // The user names as the list shows them, in the collation's order; bytes of code page 932.
    EXPECT_EQ(h.files.files[kUsers], "zed\r\n\x83\x41\x83\x8a\x83\x58\r\n\x96\x83\x90\x9d\x91\xbe\x98\x59\r\n");
    EXPECT_EQ(h.files.files[kWords], "\x83\x8d\x83\x93\r\n");
    // The grid's command alone, with the window closed: written at Exit.
    f.CheckBox2.SetChecked(true);
    h.Deliver("\r\nbob\t>x");
    f.StringGrid1.UserSelectRow(LoggedRows);
    f.IgnoreUser1.UserClick();
    f.Exit1Click();
  }
  EXPECT_EQ(h.files.files[kUsers], "bob\r\nzed\r\nアリス\r\n麻雀太郎\r\n");
}

TEST(IgnoreFiles, AnUnreadableFileIsReportedAndKeptTheEntriesGoBesideIt) {
  Harness h;
  h.files.files[kUsers] = "secret\r\n";
  h.files.unreadable[kUsers] = 1;
  TForm2& f = h.Start();
  const std::vector<std::string> report{"ファイル C:\\Games\\ignore-users.txt は開けません"};
  EXPECT_EQ(h.dialogs.errors, report);
  f.IgnoreList1.UserClick();
  EXPECT_TRUE(f.IgnoreBox.UserList.Items().empty());
  f.IgnoreBox.UserText.PlatformTextChanged("bob");
  f.IgnoreBox.UserAddButton.UserClick();
  f.IgnoreBox.WordText.PlatformTextChanged("spam");
  f.IgnoreBox.WordAddButton.UserClick();
  f.IgnoreBox.Close();
  EXPECT_EQ(h.files.files[kUsers], "secret\r\n");
  EXPECT_EQ(h.files.files[kUsers + ".new"], "bob\r\n");
  EXPECT_EQ(h.files.files[kWords], "spam\r\n") << "the other list was missing: written in its place";
  ASSERT_EQ(h.dialogs.shown.size(), 2u);
  EXPECT_EQ(h.dialogs.shown[1],
            "ファイル C:\\Games\\ignore-users.txt は起動時に開けなかったため書き換えず、今回の内容を "
            "C:\\Games\\ignore-users.txt.new に保存しました");
  f.Exit1Click();
  EXPECT_EQ(h.files.files[kUsers], "secret\r\n");
  EXPECT_EQ(h.dialogs.shown.size(), 2u) << "written once, said once";
}

TEST(IgnoreFiles, AtCloseAListThatCannotBeWrittenCostsTheOtherListsNothing) {
  struct Case {
    const char* failing;
    std::string error;
    std::vector<std::string> written;
  } cases[] = {
      {"keywords.txt", "ファイル C:\\Games\\keywords.txt を作成できません", {kUsers, kWords}},
      {"ignore-users.txt", "ファイル C:\\Games\\ignore-users.txt を作成できません",
       {"C:\\Games\\keywords.txt", kWords}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.files.failWrites.push_back("C:\\Games\\" + std::string(c.failing));
    TForm2& f = h.Start();
    f.Keywords1.UserClick();
    f.KeywordBox.KeywordText.PlatformTextChanged("riichi");
    f.KeywordBox.AddButton.UserClick();
    f.IgnoreList1.UserClick();
    f.IgnoreBox.UserText.PlatformTextChanged("bob");
    f.IgnoreBox.UserAddButton.UserClick();
    f.IgnoreBox.WordText.PlatformTextChanged("spam");
    f.IgnoreBox.WordAddButton.UserClick();
    EXPECT_EQ(ErrorOf([&] { f.Exit1Click(); }), c.error) << c.failing;
    for (const std::string& path : c.written) EXPECT_EQ(h.files.files.count(path), 1u) << c.failing << ": " << path;
  }
}

}  // namespace
}  // namespace horone::testing

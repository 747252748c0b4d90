// The alerts in the main window: the grid menu's switches, what a logged
// line does to the grid, the window and the sound, the keyword window and
// the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes.h"
#include "layout/main_window.h"

namespace horone::testing {
namespace {

// A started main window whose watch list holds "alice"; the form's
// attention requests are counted.
struct AlertsInTheWindow : ::testing::Test {
  Harness h;
  TForm2* f = nullptr;
  WatchingSink sink;
  int attention = 0;
  void SetUp() override {
    h.files.files[h.UserList()] = "alice\r\n";
    f = &h.Start();
    sink.onChange = [this](Component&, Change what, int) { attention += what == Change::Attention; };
    sink.Watch({f});
  }
  // Delivers a line and gives its row, 0 when it was not logged.
  int Line(const std::string& user, const std::string& content) {
    const int before = f->StringGrid1.RowCount();
    h.Deliver("\r\n" + user + "\t>" + content);
    return f->StringGrid1.RowCount() > before ? LoggedRows : 0;  // the grid keeps an empty row at its end
  }
  bool Marked(int row) const { return f->StringGrid1.RowMarked(row); }
  std::string Keywords() { return h.files.files[h.UserList().substr(0, h.UserList().rfind('\\') + 1) + "keywords.txt"]; }
};

TEST_F(AlertsInTheWindow, OffUntilSwitchedOnThenWatchedLinesAndKeywordsStandOutForGood) {
  f->CheckBox2.SetChecked(true);  // all users logged
  ASSERT_TRUE(f->LogAllUsers);
  EXPECT_FALSE(f->Alert1.Checked());
  EXPECT_FALSE(f->AlertSound1.Enabled()) << "the sound's switch waits for the alerts";

  const int before = Line("alice", "hello");
  ASSERT_GT(before, 0);
  EXPECT_FALSE(Marked(before)) << "alerts are off by default";
  EXPECT_EQ(attention, 0);

  f->Alert1.UserClick();
  EXPECT_TRUE(f->Alert1.Checked());
  EXPECT_TRUE(f->AlertSound1.Enabled());
  f->Keywords1.UserClick();
  f->KeywordBox.KeywordText.PlatformTextChanged("riichi");
  f->KeywordBox.AddButton.UserClick();

  struct Case {
    std::string user, content;
    bool marked;
  } cases[] = {
      {"alice", "hello", true},       // watched
      {"ALICE", "hello", true},       // under the list's comparison rule
      {"bob", "hello", false},
      {"bob", "go RIICHI go", true},  // a keyword, case ignored
      {"bob", "rii chi", false},
  };
  std::vector<int> rows;
  for (const auto& c : cases) {
    rows.push_back(Line(c.user, c.content));
    ASSERT_GT(rows.back(), 0) << c.user;
    EXPECT_EQ(Marked(rows.back()), c.marked) << c.user << " " << c.content;
  }
  EXPECT_EQ(attention, 3) << "every matching line asks for attention; the view flashes only while behind";
  EXPECT_EQ(h.dialogs.sounds, 0) << "the sound is off";
  EXPECT_EQ(f->StatusBar1.Panel(status_panel::kContent).text, "rii chi") << "the status bar shows the last line";

  // The marks stay when the grid moves on and when alerts go off again.
  for (int i = 0; i < 50; ++i) Line("carol", "x");
  f->Alert1.UserClick();
  EXPECT_FALSE(f->AlertSound1.Enabled());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Marked(rows[i]), cases[i].marked) << i;
  EXPECT_FALSE(Marked(Line("alice", "hello again"))) << "alerts off";
  EXPECT_EQ(f->StringGrid1.Cell(log_column::kUser, rows[0]), "alice") << "the mark leaves the cell's text alone";
}

TEST_F(AlertsInTheWindow, WhileTheListFiltersEveryLoggedLineIsAWatchedOne) {
  f->CheckBox2.SetChecked(false);
  ASSERT_FALSE(f->LogAllUsers);
  f->Alert1.UserClick();
  EXPECT_EQ(Line("bob", "riichi"), 0) << "not logged: nothing to mark";
  const int row = Line("alice", "hi");
  EXPECT_TRUE(Marked(row));
  EXPECT_EQ(attention, 1);
}

TEST_F(AlertsInTheWindow, AWatchListChangeBetweenTwoLinesIsSeenByTheIntakeAndTheAlertsAlike) {
  // The list answers once per line for both; the answers it keeps for the
  // lines before must give way to every change of its entries.
  f->Alert1.UserClick();
  auto remove = [this](const std::string& name) {
    const auto& items = f->ListBox1.Items();
    f->ListBox1.UserSelect(static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
    f->Button5.UserClick();
  };
  struct Step {
    const char* what;
    bool allUsers;
    std::function<void()> change;
    std::string user;
    bool logged, marked;
  } steps[] = {
      {"the list filters, bob is not on it", false, [] {}, "bob", false, false},
      {"bob added", false, [&] { f->AddWatchedUser("bob"); }, "bob", true, true},
      {"bob again", false, [] {}, "BOB", true, true},
      {"bob deleted", false, [&] { remove("bob"); }, "bob", false, false},
      {"all users, alice on the list", true, [] {}, "alice", true, true},
      {"alice deleted", true, [&] { remove("alice"); }, "alice", true, false},
      {"alice added again", true, [&] { f->AddWatchedUser("ALICE"); }, "alice", true, true},
      {"the list filters again", false, [] {}, "alice", true, true},
  };
  for (const auto& s : steps) {
    f->CheckBox2.SetChecked(s.allUsers);
    s.change();
    const int row = Line(s.user, "hello");
    EXPECT_EQ(row > 0, s.logged) << s.what;
    if (row > 0) {
      EXPECT_EQ(Marked(row), s.marked) << s.what;
    }
  }
}

TEST_F(AlertsInTheWindow, TheSoundPlaysOnceInFiveSecondsOfABurst) {
  f->Alert1.UserClick();
  f->AlertSound1.UserClick();
  EXPECT_TRUE(f->AlertSound1.Checked());
  h.clock.ms = 10000;
  for (int i = 0; i < 20; ++i) Line("alice", "burst");
  EXPECT_EQ(h.dialogs.sounds, 1);
  h.clock.ms = 15000;
  Line("alice", "later");
  EXPECT_EQ(h.dialogs.sounds, 2);
  f->AlertSound1.UserClick();
  h.clock.ms = 30000;
  Line("alice", "quiet");
  EXPECT_EQ(h.dialogs.sounds, 2);
}

TEST_F(AlertsInTheWindow, TheKeywordWindowAddsDeletesAndWritesOnClose) {
  f->Keywords1.UserClick();
  TKeywordBox& box = f->KeywordBox;
  EXPECT_TRUE(box.KeywordList.Items().empty()) << "no file: no keywords, no message";
  EXPECT_TRUE(h.dialogs.shown.empty());

  for (const char* k : {"riichi", "ロン", "", "riichi", "ツモ"}) {
    box.KeywordText.PlatformTextChanged(k);
    std::uint16_t key = kKeyReturn;
    box.KeywordText.UserKeyUp(key, {});  // Enter adds
    EXPECT_EQ(box.KeywordText.Text(), "");
  }
  EXPECT_EQ(box.KeywordList.Items(), (std::vector<std::string>{"riichi", "ロン", "ツモ"}))
      << "empty and repeated keywords are not added";
  EXPECT_FALSE(box.DeleteButton.Enabled());
  box.KeywordList.UserSelect(0);
  EXPECT_TRUE(box.DeleteButton.Enabled());
  box.DeleteButton.UserClick();
  EXPECT_EQ(box.KeywordList.Items(), (std::vector<std::string>{"ロン", "ツモ"}));
  EXPECT_EQ(Keywords(), "") << "nothing written before the window closes";

  box.Close();
  EXPECT_EQ(Keywords(), "ロン\r\nツモ\r\n");
  EXPECT_TRUE(h.dialogs.shown.empty());

  // The keywords match at once.
  f->Alert1.UserClick();
  f->CheckBox2.SetChecked(true);
  EXPECT_TRUE(Marked(Line("bob", "ツモ!")));
}

TEST(AlertKeywordFile, ReadAtStartAndAnUnreadableOneIsReportedAndNeverOverwritten) {
  {
    Harness h;
    h.files.files["C:\\Games\\keywords.txt"] = "riichi\r\n\r\nロン\r\n";
    TForm2& f = h.Start();
    f.Keywords1.UserClick();
    EXPECT_EQ(f.KeywordBox.KeywordList.Items(), (std::vector<std::string>{"riichi", "", "ロン"}));
    f.Alert1.UserClick();
    f.CheckBox2.SetChecked(true);
    h.Deliver("\r\nbob\t>ron desu");
    EXPECT_FALSE(f.StringGrid1.RowMarked(LoggedRows)) << "the empty line matches nothing";
    h.Deliver("\r\nbob\t>RIICHI");
    EXPECT_TRUE(f.StringGrid1.RowMarked(LoggedRows));
    f.KeywordBox.Close();  // unchanged: not written again
    EXPECT_EQ(h.files.files["C:\\Games\\keywords.txt"], "riichi\r\n\r\nロン\r\n");
  }
  {
    Harness h;
    h.files.files["C:\\Games\\keywords.txt"] = "secret\r\n";
    h.files.unreadable["C:\\Games\\keywords.txt"] = 1;
    TForm2& f = h.Start();
    const std::vector<std::string> report{"ファイル C:\\Games\\keywords.txt は開けません"};
    EXPECT_EQ(h.dialogs.errors, report) << "said at start, in the error box";
    EXPECT_EQ(h.dialogs.shown, report);
    f.Keywords1.UserClick();
    EXPECT_TRUE(f.KeywordBox.KeywordList.Items().empty());
    for (const char* k : {"one", "two"}) {
      f.KeywordBox.KeywordText.PlatformTextChanged(k);
      f.KeywordBox.AddButton.UserClick();
    }
    EXPECT_EQ(h.dialogs.shown, report) << "nothing more while keywords are added";
    EXPECT_EQ(f.KeywordBox.KeywordList.Items(), (std::vector<std::string>{"one", "two"}));
    f.KeywordBox.Close();
    EXPECT_EQ(h.files.files["C:\\Games\\keywords.txt"], "secret\r\n");
    EXPECT_EQ(h.files.files["C:\\Games\\keywords.txt.new"], "one\r\ntwo\r\n");
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[1],
              "ファイル C:\\Games\\keywords.txt は起動時に開けなかったため書き換えず、今回の内容を "
              "C:\\Games\\keywords.txt.new に保存しました");
    f.Exit1Click();
    EXPECT_EQ(h.files.files["C:\\Games\\keywords.txt"], "secret\r\n");
    EXPECT_EQ(h.dialogs.shown.size(), 2u) << "written once, said once";
  }
}

TEST(AlertSwitches, StoredInTheirOwnSectionOnlyOnceUsed) {
  // Untouched: a settings file from before gains nothing.
  {
    Harness h;
    TForm2& f = h.Start();
    f.Exit1Click();
    for (const std::string& w : h.settings.writes) EXPECT_EQ(w.rfind("Alert:", 0), std::string::npos) << w;
  }
  // Switched on with the sound: both keys; read back at the next start.
  Harness h;
  {
    TForm2& f = h.Start();
    f.Alert1.UserClick();
    f.AlertSound1.UserClick();
    f.Exit1Click();
  }
  EXPECT_NE(std::find(h.settings.writes.begin(), h.settings.writes.end(), "Alert:Enabled=1"), h.settings.writes.end());
  EXPECT_NE(std::find(h.settings.writes.begin(), h.settings.writes.end(), "Alert:Sound=1"), h.settings.writes.end());
  h.form.reset();
  TForm2& again = h.Start();
  EXPECT_TRUE(again.Alert1.Checked());
  EXPECT_TRUE(again.AlertSound1.Checked());
  EXPECT_TRUE(again.AlertSound1.Enabled());
}

}  // namespace
}  // namespace horone::testing

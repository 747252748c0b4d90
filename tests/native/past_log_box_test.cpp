// The past-log window over the fakes: a search started and stopped, its
// progress and count as the worker's steps arrive, the results sorted and
// copied, the ignored lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/keys.h"
#include "fakes.h"

namespace horone::testing {
namespace {

const std::string kLog = "C:\\Games\\log\\";

std::string Row(const std::string& time, const std::string& user, const std::string& content) {
  return "東1局\t2026/01/01\t" + time + "\t" + user + "\t" + content + "\r\n";
}

struct PastLog : ::testing::Test {
  Harness h;
  TForm2& f = h.Start();
  TPastLogBox& box = f.PastLogBox;
  void SetUp() override {
    h.files.files[kLog + "horone-2026-01-01.log"] = Row("10:00:00", "tarou", "一日目") + Row("10:00:01", "jirou", "x");
    h.files.files[kLog + "horone-2026-01-02.log"] =
        Row("11:00:00", "hanako", "tarou?") + Row("11:00:01", "Tarou", "二日目");
    h.files.files[kLog + "horone-2026-01-03.log"] = Row("12:00:00", "saburou", "TAROU!");
    h.files.unreadable[kLog + "horone-2026-01-04.log"] = 1;
    h.files.readPiece = 1 << 20;
  }
  void Search(const std::string& text) {
    box.SearchText.PlatformTextChanged(text);
    box.SearchButton.UserClick();
  }
  std::vector<std::string> Users() {
    std::vector<std::string> users;
    for (int row = 1; row + 1 < box.Results.RowCount(); ++row) users.push_back(std::string(box.Results.Cell(3, row)));
    return users;
  }
  std::string Status() { return box.StatusBar1.Panel(0).text; }
};

TEST_F(PastLog, OpensFromTheMenuAndCtrlShiftF) {
  WatchingSink boxSink;
  int shown = 0;
  boxSink.Watch({&box});
  boxSink.onChange = [&](Component&, Change what, int) { shown += what == Change::Show; };
  f.PastLog1.UserClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(f.StringGrid1.UserKeyDown(kKeyF, {true, true, false}), 0);
  EXPECT_EQ(shown, 2);
  f.StringGrid1.UserKeyDown(kKeyF, {false, true, false});  // Ctrl+F alone is the find box's
  EXPECT_EQ(shown, 2);
}

TEST_F(PastLog, ShowsTheLinesAsTheyComeWithTheCountAndTheProgress) {
  Search("tarou");
  EXPECT_TRUE(box.Running());
  EXPECT_TRUE(box.StopButton.Enabled());
  EXPECT_EQ(Status(), "検索中...");
  h.work.RunWork();
  h.work.RunSteps(3);  // planned, the first day, the second day
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "hanako", "Tarou"}));
  EXPECT_EQ(box.CountLabel.Caption(), "3件 (4日中 2日)");
  EXPECT_GT(box.Progress.Position(), 0);
  EXPECT_LT(box.Progress.Position(), ProgressBar::kRange);
  EXPECT_TRUE(box.Running());
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "hanako", "Tarou", "saburou"}));
  EXPECT_EQ(box.CountLabel.Caption(), "4件 (4日中 4日)");
  EXPECT_EQ(box.Progress.Position(), ProgressBar::kRange);
  EXPECT_FALSE(box.Running());
  EXPECT_FALSE(box.StopButton.Enabled());
  EXPECT_EQ(Status(), "検索しました　ファイル horone-2026-01-04.log を読めません");
}

TEST_F(PastLog, StopEndsTheSearchAndDropsWhatHadNotArrived) {
  Search("tarou");
  h.work.RunWork();
  h.work.RunSteps(2);  // planned, the first day
  box.StopButton.UserClick();
  EXPECT_TRUE(h.work.stopped);
  h.work.RunSteps();  // nothing is left to arrive
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou"}));
  EXPECT_EQ(box.CountLabel.Caption(), "1件 (4日中 1日)");
  EXPECT_FALSE(box.Running());
  EXPECT_EQ(Status(), "中止しました");
  // Closing the window stops a search too (no view here: the close is
  // carried out at once).
  Search("tarou");
  EXPECT_FALSE(h.work.stopped);
  box.Close();
  EXPECT_TRUE(h.work.stopped);
  EXPECT_FALSE(box.Running());
}

// A view draws again only the rows it is told of: every row a batch fills
// is, the one that was the empty last row before it included.
TEST_F(PastLog, TellsTheViewOfEveryRowABatchFills) {
  WatchingSink sink;
  std::set<int> told;
  sink.Watch({&box.Results});
  sink.onChange = [&](Component&, Change what, int index) {
    if (what == Change::Cell) told.insert(index);
  };
  Search("tarou");
  h.work.RunWork();
  h.work.RunSteps();
  ASSERT_EQ(Users().size(), 4u);
  for (int row = 1; row + 1 < box.Results.RowCount(); ++row) EXPECT_EQ(told.count(row), 1u) << "row " << row;
}

TEST_F(PastLog, SortsByAHeaderClickAndCopiesTheCurrentLine) {
  Search("tarou");
  h.work.RunWork();
  h.work.RunSteps();
  box.Results.UserHeaderClick(3);  // ユーザ名, byte order: capitals first
  EXPECT_EQ(Users(), (std::vector<std::string>{"Tarou", "hanako", "saburou", "tarou"}));
  box.Results.UserHeaderClick(3);
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "saburou", "hanako", "Tarou"}));
  box.Results.UserHeaderClick(1);  // one date for all: the order they were found in
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "hanako", "Tarou", "saburou"}));

  box.Results.UserSelectRow(2);
  EXPECT_EQ(box.Results.UserKeyDown(kKeyC, {false, true, false}), 0);
  EXPECT_EQ(h.clipboard.text, "東1局\t2026/01/01\t11:00:00\thanako\ttarou?");
  f.CopyUser1.UserClick();
  EXPECT_EQ(h.clipboard.text, "hanako");
  f.CopyContent1.UserClick();
  EXPECT_EQ(h.clipboard.text, "tarou?");
  EXPECT_EQ(box.Results.PopupMenu(), &f.PopupMenu3);
}

// The form's own ignore lists reach the search: a user compared as the
// watch list compares names (letter case folded), a word matched in the
// content; the tick shows them again.
TEST_F(PastLog, LeavesOutTheLinesOfTheFormsIgnoreLists) {
  f.IgnoreBox.UserText.PlatformTextChanged("HANAKO");
  f.IgnoreBox.UserAddButton.UserClick();
  f.IgnoreBox.WordText.PlatformTextChanged("二日目");
  f.IgnoreBox.WordAddButton.UserClick();
  Search("tarou");
  h.work.RunWork();
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "saburou"}));
  box.ShowIgnored.UserClick();
  box.SearchButton.UserClick();
  h.work.RunWork();
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "hanako", "Tarou", "saburou"}));
}

TEST_F(PastLog, LeavesOutTheIgnoredLinesUnlessAskedAndChecksTheDates) {
  box.hidden = [] { return [](std::string_view user, std::string_view) { return user == "hanako"; }; };
  Search("tarou");
  h.work.RunWork();
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "Tarou", "saburou"}));
  box.ShowIgnored.UserClick();
  box.SearchButton.UserClick();
  h.work.RunWork();
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"tarou", "hanako", "Tarou", "saburou"}));
  EXPECT_TRUE(f.IgnoredLines() == nullptr);  // no ignore lists yet

  box.FromDate.PlatformTextChanged("2026/01/02");
  box.SearchButton.UserClick();
  EXPECT_FALSE(box.Running());
  EXPECT_EQ(Status(), "日付 2026/01/02 は YYYY-MM-DD で入力してください");
  box.FromDate.PlatformTextChanged("2026-01-02");
  box.ToDate.PlatformTextChanged("2026-01-02");
  box.Fields.UserPick(1);  // ユーザ名
  box.SearchButton.UserClick();
  h.work.RunWork();
  h.work.RunSteps();
  EXPECT_EQ(Users(), (std::vector<std::string>{"Tarou"}));
  EXPECT_EQ(box.CountLabel.Caption(), "1件 (1日中 1日)");
}

}  // namespace
}  // namespace horone::testing

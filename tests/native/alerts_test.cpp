// Alerts: what matches (the watch list, the keywords; the keyword search
// itself is keyword_matcher_test.cpp's), what a logged line
// asks of the window, the sound's five-second limit, the settings section
// "Alert" and the file "keywords.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "alerts/alerts.h"
#include "fakes.h"

namespace horone::testing {
namespace {

const std::string kKeywordFile = "C:\\Games\\keywords.txt";

// A form whose watch list holds "alice" and "麻雀王", and alerts over it.
struct AlertsTest : ::testing::Test {
  Harness h;
  TForm2* f = nullptr;
  std::unique_ptr<StringList> buffer;
  std::unique_ptr<WatchList> watchList;
  std::unique_ptr<Alerts> alerts;
  void SetUp() override {
    h.files.files[h.UserList()] = "alice\r\n麻雀王\r\n";
    f = &h.Start();
    watchList = std::make_unique<WatchList>(h.platform, f->ListBox1, buffer);
    alerts = NewAlerts();
  }
  std::unique_ptr<Alerts> NewAlerts() { return std::make_unique<Alerts>(h.platform, *watchList); }
};

TEST_F(AlertsTest, ALineMatchesByItsUserOrByAKeyword) {
  alerts->AddKeyword("riichi");
  struct Case {
    std::string user, content;
    bool matches;
  } cases[] = {
      {"alice", "hello", true},
      {"ALICE", "hello", true},  // the comparison rule for list texts ignores case
      {"麻雀王", "hello", true},
      {"alic", "hello", false},
      {"bob", "hello", false},
      {"bob", "RIICHI!", true},
      {"riichi", "hello", false},  // a keyword in the user's name is not looked for
  };
  for (const auto& c : cases) EXPECT_EQ(alerts->Match(c.user, c.content), c.matches) << c.user << " " << c.content;
}

TEST_F(AlertsTest, AKeptAnswerGoesWithEveryChangeOfTheWatchList) {
  // Each step changes the list (or only the selection), then looks users
  // up again: every answer is the list's as it is now, whatever was kept.
  auto indexOf = [&](const std::string& name) {
    const auto& items = f->ListBox1.Items();
    return static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<std::string, bool>> answers;
  } steps[] = {
      {"as loaded", [] {}, {{"alice", true}, {"ALICE", true}, {"bob", false}, {"麻雀王", true}}},
      {"again, kept", [] {}, {{"alice", true}, {"ALICE", true}, {"bob", false}, {"麻雀王", true}}},
      {"bob added", [&] { f->ListBox1.Add("bob"); }, {{"bob", true}, {"BOB", true}, {"alice", true}}},
      {"alice deleted", [&] { f->ListBox1.Delete(indexOf("alice")); }, {{"alice", false}, {"ALICE", false}, {"bob", true}}},
      {"selection only", [&] { f->ListBox1.SetItemIndex(0); }, {{"alice", false}, {"bob", true}}},
      {"replaced", [&] { f->ListBox1.Replace({"carol"}); }, {{"bob", false}, {"carol", true}, {"CAROL", true}, {"麻雀王", false}}},
      {"compared by exact bytes",
       [&] { f->ListBox1.SetSorted([](std::string_view a, std::string_view b) { return a.compare(b); }); },
       {{"carol", true}, {"CAROL", false}}},
      {"emptied", [&] { f->ListBox1.Replace({}); }, {{"carol", false}, {"CAROL", false}}},
  };
  for (const auto& s : steps) {
    s.act();
    for (const auto& [user, watched] : s.answers) {
      EXPECT_EQ(alerts->Match(user, "hello"), watched) << s.what << ": " << user;
    }
  }
}

TEST_F(AlertsTest, ALoggedLineAsksForTheHighlightAndTheFlashWhileAlertsAreOn) {
  alerts->AddKeyword("riichi");
  const AlertActions shown{true, true, false};
  struct Case {
    const char* what;
    bool enabled, logAllUsers;
    std::string user, content;
    AlertActions actions;
  } cases[] = {
      // With the watch list filtering, only watched users' lines are logged.
      {"watched, the list filters", true, false, "alice", "hello", shown},
      {"watched, all users logged", true, true, "ALICE", "hello", shown},
      {"unwatched, all users logged", true, true, "bob", "hello", {}},
      {"keyword, all users logged", true, true, "bob", "go riichi", shown},
      {"keyword, the list filters", true, false, "alice", "go riichi", shown},
      {"alerts off", false, true, "alice", "riichi", {}},
  };
  for (const auto& c : cases) {
    alerts->UserSetEnabled(c.enabled);
    f->LogAllUsers = c.logAllUsers;
    EXPECT_EQ(alerts->OnLogged(c.user, c.content), c.actions) << c.what;
  }
}

TEST_F(AlertsTest, TheSoundPlaysAtMostOnceInFiveSeconds) {
  alerts->UserSetEnabled(true);
  f->LogAllUsers = true;
  struct Step {
    std::int64_t ms;
    bool soundOn;
    std::string user;
    bool sound;
  } steps[] = {
      {1000, true, "bob", false},     // no match: no sound, and the limit does not start
      {2000, true, "alice", true},    // the first match
      {2001, true, "alice", false},   // a burst
      {6999, true, "alice", false},   // 4 999 ms after
      {7000, true, "alice", true},    // 5 000 ms after
      {20000, false, "alice", false}, // the sound switched off
      {20001, true, "alice", true},   // and on again: the last sound was long ago
      {25000, true, "alice", false},
  };
  for (const auto& s : steps) {
    h.clock.ms = s.ms;
    alerts->UserSetSound(s.soundOn);
    const AlertActions a = alerts->OnLogged(s.user, "hello");
    EXPECT_EQ(a.sound, s.sound) << s.ms;
    EXPECT_EQ(a.highlight, s.user == "alice") << s.ms;
  }
}

TEST(AlertSettings, ReadAtStartAndWrittenOnlyWhenStoredOrSwitched) {
  struct Case {
    const char* what;
    std::optional<std::string> enabled, sound;
    std::vector<bool> enabledClicks, soundClicks;  // the states the user switched to
    bool enabledRead, soundRead;
    std::vector<std::string> written;
  } cases[] = {
      {"a file from before, untouched", std::nullopt, std::nullopt, {}, {}, false, false, {}},
      {"switched on", std::nullopt, std::nullopt, {true}, {}, false, false, {"Alert:Enabled=1", "Alert:Sound=0"}},
      {"switched on and off", std::nullopt, std::nullopt, {true, false}, {}, false, false,
       {"Alert:Enabled=0", "Alert:Sound=0"}},
      {"the sound switched", std::nullopt, std::nullopt, {}, {true}, false, false, {"Alert:Enabled=0", "Alert:Sound=1"}},
      {"stored", "1", "1", {}, {}, true, true, {"Alert:Enabled=1", "Alert:Sound=1"}},
      {"stored in part", std::nullopt, "1", {}, {}, false, true, {"Alert:Enabled=0", "Alert:Sound=1"}},
      {"stored, switched off", "1", "0", {false}, {}, true, false, {"Alert:Enabled=0", "Alert:Sound=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    if (c.enabled) h.settings.SetIn(h.IniPath(), "Alert", "Enabled", *c.enabled);
    if (c.sound) h.settings.SetIn(h.IniPath(), "Alert", "Sound", *c.sound);
    ListBox listBox("ListBox1", nullptr, {}, 0);
    std::unique_ptr<StringList> buffer;
    WatchList watchList(h.platform, listBox, buffer);
    Alerts alerts(h.platform, watchList);
    alerts.LoadSettings(h.IniPath());
    EXPECT_EQ(alerts.Enabled(), c.enabledRead);
    EXPECT_EQ(alerts.Sound(), c.soundRead);
    for (bool on : c.enabledClicks) alerts.UserSetEnabled(on);
    for (bool on : c.soundClicks) alerts.UserSetSound(on);
    h.settings.writes.clear();
    alerts.SaveSettings(h.IniPath());
    EXPECT_EQ(h.settings.writes, c.written);
  }
}

TEST_F(AlertsTest, KeywordsGoToTheirFileInCodePage932WithCrLfAndComeBack) {
  alerts->LoadKeywords();
  EXPECT_TRUE(alerts->Keywords().empty());
  EXPECT_EQ(alerts->SaveKeywords(), std::nullopt);
  EXPECT_EQ(h.files.files.count(kKeywordFile), 0u);  // nothing changed: no file made

  EXPECT_TRUE(alerts->AddKeyword("riichi"));
  EXPECT_FALSE(alerts->AddKeyword(""));
  EXPECT_TRUE(alerts->AddKeyword("ロン"));
  EXPECT_TRUE(alerts->AddKeyword("ＡＢＣ"));
  alerts->RemoveKeyword(2);
  alerts->RemoveKeyword(7);  // none there
  EXPECT_EQ(alerts->SaveKeywords(), std::nullopt);  // written in place
  EXPECT_EQ(h.files.files[kKeywordFile], "riichi\r\n\x83\x8D\x83\x93\r\n");

  auto next = NewAlerts();
  next->LoadKeywords();
  EXPECT_EQ(next->Keywords(), (StringList{"riichi", "ロン"}));
  next->UserSetEnabled(true);
  f->LogAllUsers = true;
  EXPECT_TRUE(next->OnLogged("bob", "ロン！").highlight);
  EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(AlertsTest, AKeywordFileThatCouldNotBeReadIsNeverOverwrittenAndChangesGoBesideIt) {
  const std::string beside = kKeywordFile + ".new";
  h.files.files[kKeywordFile] = "old\r\n";
  h.files.unreadable[kKeywordFile] = 1;
  alerts->LoadKeywords();
  EXPECT_TRUE(alerts->Keywords().empty());
  EXPECT_TRUE(alerts->KeywordsUnreadable());
  EXPECT_TRUE(h.dialogs.shown.empty());  // reading says nothing; the form reports it
  alerts->ReportUnreadableKeywords();
  EXPECT_EQ(h.dialogs.errors, StringList{"ファイル " + kKeywordFile + " は開けません"});

  EXPECT_EQ(alerts->SaveKeywords(), std::nullopt) << "unchanged: nothing written";
  EXPECT_EQ(h.files.files.count(beside), 0u);
  alerts->AddKeyword("riichi");
  alerts->AddKeyword("ロン");
  h.files.unreadable.clear();
  const auto aside = alerts->SaveKeywords();
  ASSERT_TRUE(aside.has_value());
  EXPECT_EQ(aside->path, kKeywordFile);
  EXPECT_EQ(aside->beside, beside);
  EXPECT_EQ(h.files.files[kKeywordFile], "old\r\n");
  EXPECT_EQ(h.files.files[beside], "riichi\r\n\x83\x8D\x83\x93\r\n");
  // The .new file that cannot be written is the usual error, and nothing
  // claims it was written.
  alerts->AddKeyword("ツモ");
  h.files.failWrites.push_back(beside);
  EXPECT_EQ(ErrorOf([&] { alerts->SaveKeywords(); }), "ファイル " + beside + " を作成できません");
  EXPECT_EQ(h.files.files[beside], "riichi\r\n\x83\x8D\x83\x93\r\n");
}

TEST_F(AlertsTest, AKeywordFileThatCannotBeWrittenIsTheListFilesError) {
  alerts->LoadKeywords();
  alerts->AddKeyword("riichi");
  h.files.failWrites.push_back(kKeywordFile);
  EXPECT_EQ(ErrorOf([&] { alerts->SaveKeywords(); }), "ファイル " + kKeywordFile + " を作成できません");
}

}  // namespace
}  // namespace horone::testing

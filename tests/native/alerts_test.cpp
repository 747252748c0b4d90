// Alerts: what matches (the watch list, the keywords), what a logged line
// asks of the window, the sound's five-second limit, the settings section
// "Alert" and the file "keywords.txt".
#include <gtest/gtest.h>

#include "alerts/alerts.h"
#include "fakes.h"

namespace horone::testing {
namespace {

const std::string kKeywordFile = "C:\\Games\\keywords.txt";

TEST(KeywordMatcher, FindsWholeCharactersWithLetterCaseIgnored) {
  // "麻雀" is 96 83 90 9D: 83 90 (the trail byte of 麻 and the lead byte of
  // 雀) is the character "ヰ" on its own; "ソ" is 83 5C, "ア" is 83 41.
  struct Case {
    const char* what;
    std::vector<std::string> keywords;
    std::string content;
    bool matches;
  } cases[] = {
      {"at the start", {"riichi"}, "riichi now", true},
      {"in the middle", {"riichi"}, "go riichi go", true},
      {"at the end", {"riichi"}, "call riichi", true},
      {"the whole content", {"riichi"}, "riichi", true},
      {"not there", {"riichi"}, "rii chi", false},
      {"a content shorter than the keyword", {"riichi"}, "rii", false},
      {"ASCII case, both ways", {"RIICHI"}, "Riichi!", true},
      {"full-width case", {"ＲＯＮ"}, "ｒｏｎです", true},
      {"full-width case, the other way", {"ｒｏｎ"}, "ＲｏＮ", true},
      {"widths stay apart", {"ron"}, "ＲＯＮ", false},
      {"double-byte keyword", {"ロン"}, "それロンです", true},
      {"never across a character boundary", {"ヰ"}, "麻雀", false},
      {"the same character on its own", {"ヰ"}, "麻ヰ雀", true},
      {"two characters, never across a boundary", {"ヰ摶"}, "麻雀麻", false},  // 83 90 9D 96 from byte 2
      {"two characters on their own", {"ヰ摶"}, "麻ヰ摶", true},
      {"a trail byte that is a backslash", {"\\"}, "ソ", false},
      {"a backslash of its own", {"\\"}, "a\\b", true},
      {"a trail byte that is a letter", {"a"}, "ア", false},
      {"a keyword ending inside a character", {"\x96"}, "麻", false},
      {"empty keyword lines are ignored", {"", ""}, "anything", false},
      {"beside empty lines", {"", "ron", ""}, "RON!", true},
      {"one of many", {"pon", "chi", "kan", "tsumo"}, "nice TSUMO", true},
      {"none of many", {"pon", "chi", "kan", "tsumo"}, "po n ch i", false},
      {"no keywords", {}, "riichi", false},
      {"an empty content", {"riichi"}, "", false},
  };
  // Keywords of three bytes or more move a window over the content; a
  // shorter one (here a control byte that no content has) makes the match
  // look at every character. Both ways give the same answers.
  for (const bool everyCharacter : {false, true}) {
    for (const auto& c : cases) {
      std::vector<std::string> keywords = c.keywords;
      if (everyCharacter) keywords.push_back("\x01");
      KeywordMatcher matcher;
      matcher.Set(keywords);
      EXPECT_EQ(matcher.Matches(c.content), c.matches) << c.what << (everyCharacter ? ", every character" : "");
    }
  }
}

// A form whose watch list holds "alice" and "麻雀王", and alerts over it.
struct AlertsTest : ::testing::Test {
  Harness h;
  TForm2* f = nullptr;
  std::unique_ptr<Alerts> alerts;
  void SetUp() override {
    h.files.files[h.UserList()] = "alice\r\n麻雀王\r\n";
    f = &h.Start();
    alerts = NewAlerts();
  }
  std::unique_ptr<Alerts> NewAlerts() { return std::make_unique<Alerts>(h.platform, f->ListBox1, f->LogAllUsers); }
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
    ListBox watchList("ListBox1", nullptr, {}, 0);
    const bool logAllUsers = true;
    Alerts alerts(h.platform, watchList, logAllUsers);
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
  EXPECT_TRUE(alerts->SaveKeywords());
  EXPECT_EQ(h.files.files.count(kKeywordFile), 0u);  // nothing changed: no file made

  EXPECT_TRUE(alerts->AddKeyword("riichi"));
  EXPECT_FALSE(alerts->AddKeyword(""));
  EXPECT_TRUE(alerts->AddKeyword("ロン"));
  EXPECT_TRUE(alerts->AddKeyword("ＡＢＣ"));
  alerts->RemoveKeyword(2);
  alerts->RemoveKeyword(7);  // none there
  EXPECT_TRUE(alerts->SaveKeywords());
  EXPECT_EQ(h.files.files[kKeywordFile], "riichi\r\n\x83\x8D\x83\x93\r\n");

  auto next = NewAlerts();
  next->LoadKeywords();
  EXPECT_EQ(next->Keywords(), (StringList{"riichi", "ロン"}));
  next->UserSetEnabled(true);
  f->LogAllUsers = true;
  EXPECT_TRUE(next->OnLogged("bob", "ロン！").highlight);
  EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(AlertsTest, AKeywordFileThatCouldNotBeReadIsNeverOverwritten) {
  h.files.files[kKeywordFile] = "old\r\n";
  h.files.unreadable[kKeywordFile] = 1;
  alerts->LoadKeywords();
  EXPECT_TRUE(alerts->Keywords().empty());
  EXPECT_TRUE(alerts->KeywordsUnreadable());
  EXPECT_TRUE(h.dialogs.shown.empty());  // no message at start

  alerts->AddKeyword("riichi");
  h.files.unreadable.clear();
  EXPECT_FALSE(alerts->SaveKeywords());
  EXPECT_EQ(h.files.files[kKeywordFile], "old\r\n");
}

TEST_F(AlertsTest, AKeywordFileThatCannotBeWrittenIsTheListFilesError) {
  alerts->LoadKeywords();
  alerts->AddKeyword("riichi");
  h.files.failWrites.push_back(kKeywordFile);
  EXPECT_EQ(ErrorOf([&] { alerts->SaveKeywords(); }), "ファイル " + kKeywordFile + " を作成できません");
}

}  // namespace
}  // namespace horone::testing

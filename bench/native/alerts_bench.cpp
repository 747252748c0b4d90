// The alerts' match per logged line, beside the intake's cost per line: 100
// keywords and a watch list of 10 000 names.
//
// The watch list keeps its answer per user name (WatchList::Watches), and
// the intake and the alerts share it. With every user logged the intake
// asks nothing and the match asks the list itself, for lines of users who
// are not on the list and whose content holds no keyword, so that both
// checks run to their end: a lobby whose 50 speakers talk in turn (every
// line's user was seen before: the kept answer), and a stream in which
// every line's user is new (the lookup itself, the answer kept, and every
// 4 096 names the table started afresh). While the watch list filters, the
// intake has asked for the line's user before the alerts see the line: a
// watched user on their first line (the intake's lookup, then the match),
// and OnLogged for the lobby. The keywords are also measured alone (the
// matcher without Alerts).
//
// With --profile, one run for callgrind: run.sh reports the instructions per
// line, which do not depend on the machine's load. The intake's question
// is left out of the count (callgrind's collection is off for it).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "lists/watch_list.h"
#include "bench_app.h"
#include "bench_data.h"

namespace {

using namespace bench;

constexpr int kKeywords = 100;
constexpr int kRing = 4096;    // distinct contents, matched in turn
constexpr int kLines = 65536;  // lines measured
constexpr int kSpeakers = 50;  // a lobby's users who speak

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "alerts_bench: %s\n", what);
  std::exit(1);
}

// Words of 4 to 10 lower-case letters, every fifth with a double-byte
// character in front, as a user would type them.
std::vector<std::string> Keywords(Random& rnd) {
  std::vector<std::string> words;
  for (int i = 0; i < kKeywords; ++i) {
    std::string w = i % 5 == 0 ? "雀" : "";
    const int len = rnd.Between(4, 10);
    for (int k = 0; k < len; ++k) w += static_cast<char>('a' + rnd.Next() % 26);
    words.push_back(w);
  }
  return words;
}

struct Line {
  std::string user, content;
};

// Who speaks: the lobby's 50 users in a random order, or a new user on
// every line; users not on the watch list, or (the list filtering) on it.
enum class Users { Lobby, New, WatchedLobby, WatchedNew };

// The lines and their match: a main window whose watch list holds 10 000
// names or none, every user logged unless the users are watched ones, and
// alerts over it with the keywords. The warm lines come before the
// measured ones: in the lobby the same users as the measured lines, so
// every answer is kept; new users are other names again, so the table has
// grown to its full size (watched new users go round the list's 10 000
// names, more than the table keeps, so none is kept when it comes again).
struct Setup {
  App app;
  std::unique_ptr<horone::StringList> buffer;
  horone::WatchList watchList{app.h.platform, app.form->ListBox1, buffer};
  horone::Alerts alerts{app.h.platform, watchList};
  std::vector<std::string> keywords;
  std::vector<Line> warm, lines;

  Setup(bool withWatchList, Users users) : app(withWatchList ? UserNames(10000, 11) : std::vector<std::string>{}) {
    const bool watched = users == Users::WatchedLobby || users == Users::WatchedNew;
    const bool lobby = users == Users::Lobby || users == Users::WatchedLobby;
    app.form->CheckBox2.SetChecked(!watched);
    if (withWatchList && app.form->ListBox1.Count() != 10000) Fail("the watch list was not loaded");
    Random rnd(17);
    keywords = Keywords(rnd);
    for (const auto& k : keywords) alerts.AddKeyword(k);
    std::vector<std::string> contents;
    for (int i = 0; i < kRing; ++i) contents.push_back(Content(rnd));
    // Other names than the list's, or the list's own.
    std::vector<std::string> names;
    if (watched) {
      names = app.form->ListBox1.Items();
      if (lobby) names.resize(kSpeakers);
    } else {
      for (const std::string& name : UserNames(lobby ? kSpeakers : kRing + kLines, 7)) names.push_back("~" + name);
    }
    for (int i = 0; i < kRing + kLines; ++i) {
      const std::string& user = lobby ? names[rnd.Next() % names.size()] : names[static_cast<size_t>(i) % names.size()];
      (i < kRing ? warm : lines).push_back({user, contents[static_cast<size_t>(i) % contents.size()]});
    }
    if (lobby) warm.assign(lines.begin(), lines.begin() + kRing);
  }
};

__attribute__((noinline)) int MatchAll(horone::Alerts& alerts, const std::vector<Line>& lines) {
  int matched = 0;
  for (const Line& line : lines) matched += alerts.Match(line.user, line.content) ? 1 : 0;
  return matched;
}

__attribute__((noinline)) int MatchKeywords(const horone::KeywordMatcher& matcher, const std::vector<Line>& lines) {
  int matched = 0;
  for (const Line& line : lines) matched += matcher.Matches(line.content) ? 1 : 0;
  return matched;
}

// While the watch list filters: the intake asks the list for the line's
// user (left out of callgrind's count), then the alerts see the line, by
// their match or, alerts on and the sound off, by OnLogged.
__attribute__((noinline)) int MatchAfterTheIntake(Setup& s, const std::vector<Line>& lines) {
  int matched = 0;
  for (const Line& line : lines) {
    CALLGRIND_TOGGLE_COLLECT;
    const bool logged = s.watchList.Watches(line.user);
    CALLGRIND_TOGGLE_COLLECT;
    if (logged) matched += s.alerts.Match(line.user, line.content) ? 1 : 0;
  }
  return matched;
}

__attribute__((noinline)) int OnLoggedAfterTheIntake(Setup& s, const std::vector<Line>& lines) {
  int highlighted = 0;
  for (const Line& line : lines) {
    CALLGRIND_TOGGLE_COLLECT;
    const bool logged = s.watchList.Watches(line.user);
    CALLGRIND_TOGGLE_COLLECT;
    if (logged) highlighted += s.alerts.OnLogged(line.user, line.content).highlight ? 1 : 0;
  }
  return highlighted;
}

void Run() {
  struct Case {
    const char* name;
    Users users;
  } cases[] = {{"alerts_match_seen_user_ns_per_line", Users::Lobby},
               {"alerts_match_new_user_ns_per_line", Users::New}};
  for (const Case& c : cases) {
    Setup s(true, c.users);
    if (MatchAll(s.alerts, s.warm) != 0) Fail("a line matched that should not");
    const double t0 = NowNs();
    const int matched = MatchAll(s.alerts, s.lines);
    const double ns = NowNs() - t0;
    if (matched != 0) Fail("a line matched that should not");
    Print(c.name, ns / kLines, "ns", 1);
  }
  {
    Setup s(false, Users::Lobby);
    horone::KeywordMatcher matcher;
    matcher.Set(s.keywords);
    MatchKeywords(matcher, s.warm);
    const double t0 = NowNs();
    const int matched = MatchKeywords(matcher, s.lines);
    const double ns = NowNs() - t0;
    if (matched != 0) Fail("a content matched that should not");
    Print("alerts_keywords_alone_ns_per_line", ns / kLines, "ns", 1);
  }
  // The other way round: every line has a keyword, or a watched user.
  Setup s(true, Users::Lobby);
  const std::vector<std::string>& names = s.app.form->ListBox1.Items();
  std::vector<Line> hits;
  for (int i = 0; i < kRing; ++i) {
    const std::string keyword = s.alerts.Keywords()[static_cast<size_t>(i) % kKeywords];
    if (i % 2) hits.push_back({"~x", "so " + keyword + " then"});
    else hits.push_back({names[static_cast<size_t>(i) * 7 % names.size()], "hello"});
  }
  for (int pass = 0; pass < 2; ++pass) {  // the answers looked up, then kept
    if (MatchAll(s.alerts, hits) != kRing) Fail("a keyword or a watched user was missed");
  }
  Print("alerts_keywords", kKeywords, "keywords");
  Print("alerts_watch_list", s.app.form->ListBox1.Count(), "names");
  Print("alerts_lobby_speakers", kSpeakers, "users");
}

// "seen_user": the lobby, every user's answer kept; "new_user": a new user
// on every line; "keywords": the matcher alone; "watched_first_line": the
// match of a watched user's first line after the intake's question;
// "filtered": OnLogged while the watch list filters.
int Profile(const std::string& what) {
  if (what == "keywords") {
    Setup s(false, Users::Lobby);
    horone::KeywordMatcher matcher;
    matcher.Set(s.keywords);
    MatchKeywords(matcher, s.warm);
    CALLGRIND_START_INSTRUMENTATION;
    const int matched = MatchKeywords(matcher, s.lines);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (matched != 0) Fail("a content matched that should not");
    std::printf("profiled_lines: %d lines\n", kLines);
    return 0;
  }
  if (what == "filtered" || what == "watched_first_line") {
    const bool filtered = what == "filtered";
    Setup s(true, filtered ? Users::WatchedLobby : Users::WatchedNew);
    s.alerts.UserSetEnabled(true);
    if (filtered) OnLoggedAfterTheIntake(s, s.warm);
    CALLGRIND_START_INSTRUMENTATION;
    const int hits = filtered ? OnLoggedAfterTheIntake(s, s.lines) : MatchAfterTheIntake(s, s.lines);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (hits != kLines) Fail("a watched user's line was not matched");
    std::printf("profiled_lines: %d lines\n", kLines);
    return 0;
  }
  if (what != "seen_user" && what != "new_user") Fail("no such profile");
  Setup s(true, what == "seen_user" ? Users::Lobby : Users::New);
  if (MatchAll(s.alerts, s.warm) != 0) Fail("a line matched that should not");
  CALLGRIND_START_INSTRUMENTATION;
  const int matched = MatchAll(s.alerts, s.lines);
  CALLGRIND_STOP_INSTRUMENTATION;
  if (matched != 0) Fail("a line matched that should not");
  std::printf("profiled_lines: %d lines\n", kLines);
  return 0;
}

}  // namespace

// No arguments: the timed runs. "--profile seen_user|new_user|keywords|watched_first_line|filtered":
// for callgrind.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--profile") return Profile(argv[2]);
  Run();
  return 0;
}

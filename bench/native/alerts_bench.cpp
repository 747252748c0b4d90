// The alerts' match per logged line, beside the intake's cost per line: 100
// keywords and a watch list of 10 000 names, every user logged (so the match
// looks each user up itself), lines of users who are not on the list and
// whose content holds no keyword, so that both checks run to their end.
// With --profile, one run for callgrind: run.sh reports the instructions per
// line, which do not depend on the machine's load.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "bench_app.h"
#include "bench_data.h"

namespace {

using namespace bench;

constexpr int kKeywords = 100;
constexpr int kRing = 4096;       // distinct lines, matched in turn
constexpr int kLines = 65536;     // lines measured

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

// The lines and their match: a main window whose watch list holds 10 000
// names (all users logged) and alerts over it with the keywords (or none).
struct Setup {
  App app;
  horone::Alerts alerts{app.h.platform, app.form->ListBox1, app.form->LogAllUsers};
  std::vector<Line> ring;

  explicit Setup(bool withWatchList) : app(withWatchList ? UserNames(10000, 11) : std::vector<std::string>{}) {
    app.form->CheckBox2.SetChecked(true);
    if (withWatchList && app.form->ListBox1.Count() != 10000) Fail("the watch list was not loaded");
    Random rnd(17);
    for (const auto& k : Keywords(rnd)) alerts.AddKeyword(k);
    const std::vector<std::string> users = UserNames(10000, 7);  // other names than the list's
    for (int i = 0; i < kRing; ++i) ring.push_back({"~" + users[rnd.Next() % users.size()], Content(rnd)});
  }
};

__attribute__((noinline)) int MatchAll(horone::Alerts& alerts, const std::vector<Line>& ring, int lines) {
  int matched = 0;
  for (int n = 0; n < lines; ++n) {
    const Line& line = ring[static_cast<size_t>(n) % ring.size()];
    matched += alerts.Match(line.user, line.content) ? 1 : 0;
  }
  return matched;
}

// OnLogged as the intake would call it while the watch list filters (every
// logged line's user is on the list), alerts on, the sound off.
__attribute__((noinline)) int OnLoggedAll(horone::Alerts& alerts, const std::vector<Line>& ring, int lines) {
  int highlighted = 0;
  for (int n = 0; n < lines; ++n) {
    const Line& line = ring[static_cast<size_t>(n) % ring.size()];
    highlighted += alerts.OnLogged(line.user, line.content).highlight ? 1 : 0;
  }
  return highlighted;
}

void Run() {
  for (const bool withWatchList : {true, false}) {
    Setup s(withWatchList);
    if (MatchAll(s.alerts, s.ring, kRing) != 0) Fail("a line matched that should not");
    const double t0 = NowNs();
    MatchAll(s.alerts, s.ring, kLines);
    const double ns = NowNs() - t0;
    Print(withWatchList ? "alerts_match_ns_per_line" : "alerts_keywords_alone_ns_per_line", ns / kLines, "ns", 1);
  }
  // The other way round: every line has a keyword, or a watched user.
  Setup s(true);
  const std::vector<std::string>& names = s.app.form->ListBox1.Items();
  std::vector<Line> hits;
  for (int i = 0; i < kRing; ++i) {
    const std::string keyword = s.alerts.Keywords()[static_cast<size_t>(i) % kKeywords];
    if (i % 2) hits.push_back({"~x", "so " + keyword + " then"});
    else hits.push_back({names[static_cast<size_t>(i) * 7 % names.size()], "hello"});
  }
  if (MatchAll(s.alerts, hits, kRing) != kRing) Fail("a keyword or a watched user was missed");
  Print("alerts_keywords", kKeywords, "keywords");
  Print("alerts_watch_list", s.app.form->ListBox1.Count(), "names");
}

// "match": with the 10 000 names; "keywords": with an empty watch list;
// "filtered": OnLogged while the watch list filters.
int Profile(const std::string& what) {
  Setup s(what != "keywords");
  if (what == "filtered") {
    s.app.form->CheckBox2.SetChecked(false);
    s.alerts.UserSetEnabled(true);
    CALLGRIND_START_INSTRUMENTATION;
    const int highlighted = OnLoggedAll(s.alerts, s.ring, kLines);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (highlighted != kLines) Fail("a logged line was not highlighted");
    std::printf("profiled_lines: %d lines\n", kLines);
    return 0;
  }
  MatchAll(s.alerts, s.ring, kRing);  // warm
  CALLGRIND_START_INSTRUMENTATION;
  const int matched = MatchAll(s.alerts, s.ring, kLines);
  CALLGRIND_STOP_INSTRUMENTATION;
  if (matched != 0) Fail("a line matched that should not");
  std::printf("profiled_lines: %d lines\n", kLines);
  return 0;
}

}  // namespace

// No arguments: the timed runs. "--profile match|keywords|filtered": for callgrind.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--profile") return Profile(argv[2]);
  Run();
  return 0;
}

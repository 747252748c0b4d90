// The search through every day's log file against grep: a year of daily
// files (365 files of 10 000 lines, about 276 MB of code page 932), made
// once into a folder (argument 1, default build/bench-native/past-log-year),
// then, warm, a rare word (a few hundred lines, in mixed letter case) and a
// common one (a kana word on one line in seven), each searched with letter
// case ignored by SearchPastLogs (the files read through POSIX calls in
// pieces, as the Windows worker reads them) and by
// `LC_ALL=C grep -F -i -c` over the same files, its output to a file. The
// best of five runs each, taken in turns after a warming run, and the ratio
// core / grep (goal: 1.0 or less).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "chatlog/past_log_search.h"

namespace {

constexpr int kDays = 365;
constexpr int kLinesPerDay = 10000;

// The files port over POSIX calls, for the two calls the search makes.
class PosixFiles : public horone::ProgramFiles {
 public:
  std::string ExecutablePath() override { return {}; }
  horone::FileContents Read(const std::string&) override { return {}; }
  bool WriteReplacing(const std::string&, const std::string&) override { return false; }
  bool Append(const std::string&, std::string_view) override { return false; }
  std::vector<horone::FolderEntry> ListFolder(const std::string& folder) override {
    std::vector<horone::FolderEntry> out;
    DIR* d = opendir(folder.c_str());
    if (!d) return out;
    while (const dirent* e = readdir(d)) {
      struct stat st;
      const std::string path = folder + "/" + e->d_name;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        out.push_back({e->d_name, static_cast<std::uint64_t>(st.st_size)});
      }
    }
    closedir(d);
    return out;
  }
  class Reading : public horone::FileReading {
   public:
    explicit Reading(int fd) : fd_(fd) {}
    ~Reading() override { close(fd_); }
    std::optional<std::size_t> Read(char* into, std::size_t n) override {
      const ssize_t got = read(fd_, into, n);
      if (got < 0) return std::nullopt;
      return static_cast<std::size_t>(got);
    }

   private:
    int fd_;
  };
  std::unique_ptr<horone::FileReading> OpenForReading(const std::string& path) override {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    const int fd = open(p.c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    return std::make_unique<Reading>(fd);
  }
};

class Counter : public horone::PastLogReport {
 public:
  std::uint64_t lines = 0, bytes = 0;
  void Planned(int, std::uint64_t) override {}
  void Found(const horone::PastLogDay&, const horone::PastLogLine&) override { ++lines; }
  void Read(std::uint64_t n) override { bytes += n; }
  void DayDone(const horone::PastLogDay&) override {}
  void Unreadable(const horone::PastLogDay& day) override { std::fprintf(stderr, "unreadable: %s\n", day.name.c_str()); }
};

const char* const kPlaces[] = {"ロビー", "東風戦 東1局", "東風戦 東2局", "半荘戦 南1局", "半荘戦 南3局", "卓12", "卓305", "観戦中"};
const char* const kNames[] = {"たろう", "はなこ", "雀士A", "tomo_k", "しょうた", "Ryo", "みなみ", "麻雀好き",
                              "hiro2024", "ゆうき", "ななし", "牌譜屋", "Kei", "あかり", "ツモ切り職人", "sakura"};
const char* const kPhrases[] = {"おはようございます", "お疲れ様でした", "ロン", "ツモ", "リーチ", "ナイス",
                                "配牌ひどい", "ラス回避できた", "東風戦やろう", "半荘いける？", "gg", "ok",
                                "w", "thx", "次どうする", "三麻やりたい", "またね", "ドラ乗った！",
                                "裏ドラ見て", "満貫", "跳満きた", "親番です", "流局", "聴牌", "lol",
                                "nice", "今日は調子いい", "待ちが悪い", "一発ツモ", "点数計算むずい"};
const char* const kRare[] = {"kokushi", "KOKUSHI", "Kokushi"};
const char* const kCommon = "よろしく";

std::string DayName(int day) {
  // 2025-01-01 onwards, a day each.
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0, d = day;
  while (d >= kMonthDays[month]) d -= kMonthDays[month++];
  char buf[32];
  std::snprintf(buf, sizeof buf, "2025-%02d-%02d", month + 1, d + 1);
  return buf;
}

// Makes the year's files unless the folder has them all.
void Generate(const std::string& folder) {
  mkdir(folder.c_str(), 0755);
  const std::string done = folder + "/.complete";
  if (access(done.c_str(), F_OK) == 0) return;
  bench::Random random(2024);
  std::string text;
  for (int day = 0; day < kDays; ++day) {
    const std::string date = DayName(day);
    std::string slashed = date;
    std::replace(slashed.begin(), slashed.end(), '-', '/');
    text.clear();
    for (int i = 0; i < kLinesPerDay; ++i) {
      const int second = i * 86400 / kLinesPerDay;
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
      text += kPlaces[random.Between(0, 7)];
      text += '\t' + slashed + '\t' + time + '\t';
      text += kNames[random.Between(0, 15)];
      text += '\t';
      const int phrases = random.Between(2, 6);
      for (int p = 0; p < phrases; ++p) {
        if (p) text += ' ';
        text += kPhrases[random.Between(0, 29)];
      }
      if (random.Between(0, 6) == 0) text += std::string(" ") + kCommon;
      if (random.Between(0, 9999) == 0) text += std::string(" ") + kRare[random.Between(0, 2)] + "!";
      text += "\r\n";
    }
    std::ofstream(folder + "/horone-" + date + ".log", std::ios::binary) << text;
  }
  std::ofstream(done) << "ok";
}

double SecondsSince(double beganNs) { return (bench::NowNs() - beganNs) / 1e9; }

// Runs grep over the files, its output into `out`; gives its time.
double RunGrep(const std::string& word, const std::vector<std::string>& paths, const std::string& out) {
  std::vector<std::string> args = {"grep", "-F", "-i", "-c", "-e", word, "--"};
  args.insert(args.end(), paths.begin(), paths.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const double began = bench::NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    setenv("LC_ALL", "C", 1);
    execvp("grep", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return SecondsSince(began);
}

std::uint64_t GrepTotal(const std::string& out) {
  std::ifstream in(out);
  std::string line;
  std::uint64_t total = 0;
  while (std::getline(in, line)) total += std::strtoull(line.substr(line.rfind(':') + 1).c_str(), nullptr, 10);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "build/bench-native/past-log-year";
  Generate(folder);
  PosixFiles files;
  std::vector<std::string> paths;
  std::uint64_t bytes = 0;
  for (const horone::PastLogDay& d : horone::PastLogDays(files.ListFolder(folder), "", "")) {
    paths.push_back(folder + "/" + d.name);
    bytes += d.size;
  }
  bench::Print("past_log_files", static_cast<double>(paths.size()), "files");
  bench::Print("past_log_bytes", static_cast<double>(bytes) / 1e6, "MB", 1);
  const std::string out = folder + "/../past-log-grep.out";

  struct Word {
    const char* name;
    std::string text;
  } words[] = {{"rare", "kokushi"}, {"common", kCommon}};
  for (const Word& w : words) {
    double core = 1e9, grep = 1e9;
    Counter counted;
    RunGrep(w.text, paths, out);  // warms the cache
    for (int run = 0; run < 5; ++run) {
      grep = std::min(grep, RunGrep(w.text, paths, out));
      Counter c;
      const double began = bench::NowNs();
      horone::SearchPastLogs(files, folder, {w.text, horone::PastLogFields::UserAndContent, "", "", {}}, c,
                             [] { return false; });
      core = std::min(core, SecondsSince(began));
      counted = c;
    }
    const std::string n = std::string("past_log_") + w.name;
    bench::Print((n + "_lines_core").c_str(), static_cast<double>(counted.lines), "lines");
    bench::Print((n + "_lines_grep").c_str(), static_cast<double>(GrepTotal(out)), "lines");
    bench::Print((n + "_core").c_str(), core, "s", 3);
    bench::Print((n + "_grep").c_str(), grep, "s", 3);
    bench::Print((n + "_ratio_core_vs_grep").c_str(), core / grep, "x", 2);
  }
}

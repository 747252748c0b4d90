// The search through every day's log file: which files, which lines, and
// what a line that is not a record becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keyword_matcher.h"
#include "base/text.h"
#include "chatlog/past_log_search.h"
#include "fakes.h"

namespace horone::testing {
namespace {

const std::string kFolder = "C:\\Games\\log";

std::string Row(const std::string& user, const std::string& content, const std::string& time = "12:00:00") {
  return "東1局\t2026/01/01\t" + time + "\t" + user + "\t" + content + "\r\n";
}

// What a search told, one text per event.
class Recorder : public PastLogReport {
 public:
  std::vector<std::string> found, unreadable, done;
  int days = -1;
  std::uint64_t planned = 0, read = 0;
  void Planned(int d, std::uint64_t bytes) override {
    days = d;
    planned = bytes;
  }
  void Found(const PastLogDay& day, const PastLogLine& line) override {
    std::string s = day.date + (line.wellFormed ? "" : " torn");
    for (const std::string_view cell : line.cells) s += "|" + std::string(cell);
    found.push_back(s);
  }
  void Read(std::uint64_t bytes) override { read += bytes; }
  void DayDone(const PastLogDay& day) override { done.push_back(day.date); }
  void Unreadable(const PastLogDay& day) override { unreadable.push_back(day.name); }
};

// Whether `text` ends in a lead byte without its trail byte.
bool IsLeadByteAtEnd(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) i += IsLeadByte(text[i]) ? 2 : 1;
  return i > text.size();
}

struct Fixture {
  FakeFiles files;
  Fixture() {
    files.files[kFolder + "\\horone-2026-01-01.log"] =
        Row("Tarou", "おはよう") + Row("hanako", "ロンです、TAROU") + Row("jirou", "麻雀しよう");
    files.files[kFolder + "\\horone-2026-01-02.log"] =
        Row("saburou", "麻ヰ雀") + Row("hanako", "tarou?") +
        "東2局\t2026/01/02\t13:00:00\ttarou\tここで切れ";  // torn: no CR LF, the last field cut short
    files.files[kFolder + "\\horone-2026-01-03.log"] = Row("tarou", "三日目") + Row("stray\xFF", "tarou") + Row("lead\x82", "tarou");
    files.files[kFolder + "\\horone-2025-12-31.log"] = Row("tarou", "大晦日");
    files.files[kFolder + "\\notes-2026-01-01.log"] = Row("tarou", "not a daily file");
    files.files[kFolder + "\\horone-2026-01-01.log.bak"] = Row("tarou", "not a daily file");
    files.files[kFolder + "\\old\\horone-2026-01-01.log"] = Row("tarou", "in a folder");
    files.files[kFolder + "\\horone-2026-01-04.log"] = "no tabs at all, tarou\r\nsome\tbut\tnot\tenough tarou\r\n";
    files.unreadable[kFolder + "\\horone-2026-01-05.log"] = 1;
    files.files[kFolder + "\\horone-2026-01-06.log"] = Row("tarou", "before the failure") + Row("x", "y");
    files.failReadsAfter[kFolder + "\\horone-2026-01-06.log"] = 10;
  }
  Recorder Search(PastLogQuery q) {
    Recorder r;
    SearchPastLogs(files, kFolder, q, r, [] { return false; });
    return r;
  }
};

TEST(PastLogSearch, FindsTheLinesOfEveryDayOldestFirst) {
  Fixture f;
  struct Case {
    const char* what;
    PastLogQuery query;
    std::vector<std::string> found;
  } cases[] = {
      {"user and content, case ignored, every day and the torn and unsplit lines",
       {"TaRoU", PastLogFields::UserAndContent, "", "", {}},
       {"2025-12-31|東1局|2026/01/01|12:00:00|tarou|大晦日",
        "2026-01-01|東1局|2026/01/01|12:00:00|Tarou|おはよう",
        "2026-01-01|東1局|2026/01/01|12:00:00|hanako|ロンです、TAROU",
        "2026-01-02|東1局|2026/01/01|12:00:00|hanako|tarou?",
        "2026-01-02 torn|||||東2局\t2026/01/02\t13:00:00\ttarou\tここで切れ",
        "2026-01-03|東1局|2026/01/01|12:00:00|tarou|三日目",
        "2026-01-03 torn|||||東1局\t2026/01/01\t12:00:00\tstray\xFF\ttarou",
        "2026-01-03 torn|||||東1局\t2026/01/01\t12:00:00\tlead\x82\ttarou",
        "2026-01-04 torn|||||no tabs at all, tarou",
        "2026-01-04 torn|||||some\tbut\tnot\tenough tarou"}},
      {"user names only (a line that is not a record: the whole line)", {"tarou", PastLogFields::User, "2026-01-01", "2026-01-03", {}},
       {"2026-01-01|東1局|2026/01/01|12:00:00|Tarou|おはよう",
        "2026-01-02 torn|||||東2局\t2026/01/02\t13:00:00\ttarou\tここで切れ",
        "2026-01-03|東1局|2026/01/01|12:00:00|tarou|三日目",
        "2026-01-03 torn|||||東1局\t2026/01/01\t12:00:00\tstray\xFF\ttarou",
        "2026-01-03 torn|||||東1局\t2026/01/01\t12:00:00\tlead\x82\ttarou"}},
      {"contents only, a range of one day", {"tarou", PastLogFields::Content, "2026-01-02", "2026-01-02", {}},
       {"2026-01-02|東1局|2026/01/01|12:00:00|hanako|tarou?",
        "2026-01-02 torn|||||東2局\t2026/01/02\t13:00:00\ttarou\tここで切れ"}},
      {"never across a double-byte character", {"ヰ", PastLogFields::UserAndContent, "", "", {}},
       {"2026-01-02|東1局|2026/01/01|12:00:00|saburou|麻ヰ雀"}},
      {"an open start", {"大晦日", PastLogFields::Content, "", "2026-01-01", {}},
       {"2025-12-31|東1局|2026/01/01|12:00:00|tarou|大晦日"}},
      {"a day outside the range", {"大晦日", PastLogFields::Content, "2026-01-01", "", {}}, {}},
      {"hidden lines left out",
       {"tarou", PastLogFields::UserAndContent, "2026-01-01", "2026-01-02",
        [](std::string_view user, std::string_view content) { return user == "hanako" || content == "おはよう"; }},
       {"2026-01-02 torn|||||東2局\t2026/01/02\t13:00:00\ttarou\tここで切れ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.Search(c.query).found, c.found);
  }
}

TEST(PastLogSearch, NamesAFileThatCannotBeReadAndGoesOn) {
  Fixture f;
  const Recorder r = f.Search({"tarou", PastLogFields::UserAndContent, "2026-01-04", "", {}});
  EXPECT_EQ(r.days, 3);  // 01-04, 01-05, 01-06
  EXPECT_EQ(r.unreadable, (std::vector<std::string>{"horone-2026-01-05.log", "horone-2026-01-06.log"}));
  EXPECT_EQ(r.done, (std::vector<std::string>{"2026-01-04", "2026-01-05", "2026-01-06"}));
  EXPECT_EQ(r.found.size(), 2u);  // 01-04's two lines; 01-06 failed before its first line ended
  EXPECT_EQ(r.read, f.files.files[kFolder + "\\horone-2026-01-04.log"].size() + 10);
}

TEST(PastLogSearch, DaysAreTheDailyFilesInTheRange) {
  const std::vector<FolderEntry> listing = {
      {"horone-2026-02-01.log", 5}, {"HORONE-2026-01-31.LOG", 7}, {"horone-2026-1-31.log", 1},
      {"horone-2026-01-31.txt", 1}, {"xhorone-2026-01-31.log", 1}, {"horone-2026-0a-31.log", 1},
      {"horone-2026-03-01.log", 9}};
  std::vector<std::string> names;
  for (const PastLogDay& d : PastLogDays(listing, "2026-01-31", "2026-02-28")) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"HORONE-2026-01-31.LOG", "horone-2026-02-01.log"}));
}

TEST(PastLogSearch, StopsBetweenPieces) {
  Fixture f;
  Recorder r;
  int asked = 0;
  SearchPastLogs(f.files, kFolder, {"tarou", PastLogFields::UserAndContent, "", "", {}}, r,
                 [&] { return ++asked > 3; });
  EXPECT_EQ(r.read, 7u * 2);  // the first day's two pieces of seven bytes, then the stop
  EXPECT_TRUE(r.found.empty());
}

TEST(PastLogScanner, ScansOnlyAroundTheRarestByteButChecksEveryCandidate) {
  // A long buffer where the text's bytes stand everywhere but the text
  // itself only on some lines, across the pieces a scan is given.
  std::string bytes;
  for (int i = 0; i < 2000; ++i) {
    bytes += Row(i % 97 == 0 ? "ＲＩＩＣＨＩ" : "rii chi", i % 89 == 0 ? "もうＲｉｉｃｈｉだ" : "ｒｉｉ ｃｈｉ");
  }
  PastLogScanner scanner({"riichi", PastLogFields::UserAndContent, "", "", {}});
  int n = 0;
  scanner.Scan(bytes, [&](const PastLogLine&) { ++n; });
  EXPECT_EQ(n, 0);  // the full-width letters stay apart from the ASCII ones
  PastLogScanner wide({"ｒｉｉｃｈｉ", PastLogFields::UserAndContent, "", "", {}});
  wide.Scan(bytes, [&](const PastLogLine&) { ++n; });
  int expected = 0;
  for (int i = 0; i < 2000; ++i) expected += (i % 97 == 0 || i % 89 == 0) ? 1 : 0;
  EXPECT_EQ(n, expected);
}

TEST(PastLogScanner, FindsWhatKeywordMatcherFindsInTheChosenFields) {
  // Lines and texts of pieces that lie across one another's bytes: "麻雀"
  // holds "ヰ" across its characters, "ソ" ends in a backslash, full-width
  // letters of both cases, a lone lead byte at a field's end.
  const std::vector<std::string> pieces = {"a", "A", "ｂ", "Ｂ", "麻", "雀", "ヰ", "摶", "ソ", "\\", " ", "ﾊ", "\x82"};
  std::uint64_t seed = 7;
  auto next = [&](std::size_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>((seed >> 33) % n);
  };
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t i = next(most) + 1; i > 0; --i) t += pieces[next(pieces.size())];
    return t;
  };
  int matched = 0, checked = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string keyword = text(3);
    std::vector<std::array<std::string, 2>> lines(80);
    std::string bytes;
    for (auto& l : lines) {
      l = {text(4), text(6)};
      bytes += "p\td\tt\t" + l[0] + "\t" + l[1] + "\r\n";
    }
    KeywordMatcher matcher;
    matcher.Set({keyword});
    for (const PastLogFields fields : {PastLogFields::UserAndContent, PastLogFields::User, PastLogFields::Content}) {
      std::vector<std::string> expected, found;
      for (const auto& l : lines) {
        // A lone lead byte at a field's end makes the line no record: it is
        // matched whole.
        const std::string whole = "p\td\tt\t" + l[0] + "\t" + l[1];
        bool match = (fields != PastLogFields::Content && matcher.Matches(l[0])) ||
                     (fields != PastLogFields::User && matcher.Matches(l[1]));
        std::string shown = l[0] + "|" + l[1];
        if (!l[0].empty() && IsLeadByteAtEnd(l[0])) {
          match = matcher.Matches(whole);
          shown = "|" + whole;
        } else if (!l[1].empty() && IsLeadByteAtEnd(l[1])) {
          match = matcher.Matches(whole);
          shown = "|" + whole;
        }
        if (match) expected.push_back(shown);
      }
      PastLogScanner scanner({keyword, fields, "", "", {}});
      scanner.Scan(bytes, [&](const PastLogLine& line) {
        found.push_back(line.wellFormed ? std::string(line.cells[3]) + "|" + std::string(line.cells[4])
                                        : "|" + std::string(line.cells[4]));
      });
      EXPECT_EQ(found, expected) << "keyword " << keyword;
      matched += static_cast<int>(expected.size());
      checked += static_cast<int>(lines.size());
    }
  }
  EXPECT_GT(matched, checked / 20);  // the pieces make matches often enough to test something
}

}  // namespace
}  // namespace horone::testing

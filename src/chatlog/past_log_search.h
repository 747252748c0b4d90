// The search through every day's log file (daily_log.h): a text, letter
// case ignored and found as whole characters as keywords are
// (base/keyword_matcher.h), in the user names, the contents or both, over a
// range of days, oldest first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keyword_matcher.h"
#include "ports/ports.h"

namespace horone {

enum class PastLogFields { UserAndContent, User, Content };

// Says whether a line is to be left out (the ignore lists); empty: none is.
using PastLogHidden = std::function<bool(std::string_view user, std::string_view content)>;

struct PastLogQuery {
  std::string text;  // code page 932
  PastLogFields fields = PastLogFields::UserAndContent;
  // "YYYY-MM-DD", both days included; empty: no limit on that side.
  std::string from, to;
  PastLogHidden hidden;
};

// A matching line as the file holds it: place, date, time, user, content.
// A line that is not a record (fewer or more than five fields, a torn last
// line, a byte that belongs to no character) has the whole line as its content and the rest empty.
struct PastLogLine {
  std::array<std::string_view, 5> cells;
  bool wellFormed = true;
};

// Splits one line (without its CR LF) as PastLogLine says.
PastLogLine SplitPastLogLine(std::string_view line);

// Whether `text` is a date "YYYY-MM-DD" (digits and dashes in their places).
bool IsIsoDateText(std::string_view text);

// A day's file of the folder: its date "YYYY-MM-DD", its name and size.
struct PastLogDay {
  std::string date;
  std::string name;
  std::uint64_t size = 0;
};

// The files of a listing named as the daily files are
// ("horone-YYYY-MM-DD.log"), within [from, to] (an empty end is open),
// oldest first. Every other file is left out.
std::vector<PastLogDay> PastLogDays(const std::vector<FolderEntry>& listing, std::string_view from,
                                    std::string_view to);

// Finds the query's lines in a file's bytes. The text is looked for in the
// whole buffer, by its rarest byte (memchr, for each of a letter's cases)
// and a compare of every byte against the byte or its other form; only the
// lines around such a place are walked through, so most lines are never
// looked at one by one.
class PastLogScanner {
 public:
  explicit PastLogScanner(const PastLogQuery& query);
  using Found = std::function<void(const PastLogLine& line)>;
  // Scans whole lines: `bytes` ends with a line's LF, or is the file's end
  // (a torn last line is a line, not well formed, as is one with a byte
  // that belongs to no character). Calls `found` for each matching
  // line, in order; its views point into `bytes`.
  void Scan(std::string_view bytes, const Found& found);

 private:
  // Picks the byte the scan looks for: the rarest in `sample` of the
  // keyword's bytes that have one form only.
  void ChooseAnchor(std::string_view sample);

  PastLogQuery query_;
  KeywordMatcher matcher_;
  std::string lowered_;
  // Per byte of the lowered text, its other form in a match (a letter's
  // other case), or the same byte.
  std::string other_;
  bool endsInLeadByte_ = false;  // its last byte is a lead byte without its trail
  std::size_t anchor_ = 0;
  bool anchorChosen_ = false;
};

// What a search tells as it goes. Called on the thread that runs it.
class PastLogReport {
 public:
  virtual ~PastLogReport() = default;
  // The days to be searched and their bytes as listed.
  virtual void Planned(int days, std::uint64_t bytes) = 0;
  // A matching line of the day; the views last for the call only.
  virtual void Found(const PastLogDay& day, const PastLogLine& line) = 0;
  // `bytes` more were read.
  virtual void Read(std::uint64_t bytes) = 0;
  // A day's file was searched to its end (or could not be read).
  virtual void DayDone(const PastLogDay& day) = 0;
  // A day's file could not be opened or read; the search goes on.
  virtual void Unreadable(const PastLogDay& day) = 0;
};

// Searches the daily files of `folder` (UTF-8), oldest first, in pieces
// of 128 KiB; `stopping` is asked before each piece and ends the search
// when true. A file's bytes are what it holds while it is read.
void SearchPastLogs(ProgramFiles& files, const std::string& folder, const PastLogQuery& query,
                    PastLogReport& report, const std::function<bool()>& stopping);

}  // namespace horone

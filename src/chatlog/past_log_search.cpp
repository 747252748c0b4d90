#include "chatlog/past_log_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/path.h"
#include "base/text.h"

namespace horone {

namespace {

constexpr std::string_view kPrefix = "horone-";
constexpr std::string_view kSuffix = ".log";
constexpr std::size_t kPiece = 1 << 17;  // read into a buffer that stays in the cache

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first `byte` in [from, stop), or stop.
const unsigned char* Find(const unsigned char* from, const unsigned char* stop, unsigned char byte) {
  const void* hit = std::memchr(from, byte, static_cast<std::size_t>(stop - from));
  return hit ? static_cast<const unsigned char*>(hit) : stop;
}

// Lead bytes of code page 932 (base/text.h: IsLeadByte).
constexpr std::array<bool, 256> kLead = [] {
  std::array<bool, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = IsLeadByte(static_cast<char>(b));
  return t;
}();

// The start of the line that holds `at`, at or after `known` (a line's
// start).
const unsigned char* LineStart(const unsigned char* known, const unsigned char* at) {
#ifdef __GLIBC__
  const void* lf = memrchr(known, '\n', static_cast<std::size_t>(at - known));
  return lf ? static_cast<const unsigned char*>(lf) + 1 : known;
#else
  while (at > known && at[-1] != '\n') --at;
  return at;
#endif
}

// Whether `at` is a character's first byte, given that `from` is one: the
// bytes just before it that can lead a character are even in number (the
// byte before them cannot lead, so a character ends there).
bool EvenLeadRun(const unsigned char* from, const unsigned char* at) {
  std::size_t run = 0;
  while (at - run > from && kLead[at[-1 - static_cast<std::ptrdiff_t>(run)]]) ++run;
  return run % 2 == 0;
}

}  // namespace

bool IsIsoDateText(std::string_view text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) {
      if (text[i] != '-') return false;
    } else if (!IsDigit(text[i])) {
      return false;
    }
  }
  return true;
}

PastLogLine SplitPastLogLine(std::string_view line) {
  PastLogLine out;
  std::size_t at = 0;
  for (std::size_t field = 0; field < 4; ++field) {
    const std::size_t tab = line.find('\t', at);
    if (tab == std::string_view::npos) {
      out = PastLogLine{};
      out.cells[4] = line;
      out.wellFormed = false;
      return out;
    }
    out.cells[field] = line.substr(at, tab - at);
    at = tab + 1;
  }
  out.cells[4] = line.substr(at);
  if (out.cells[4].find('\t') != std::string_view::npos) {  // more than five fields
    out = PastLogLine{};
    out.cells[4] = line;
    out.wellFormed = false;
  }
  return out;
}

std::vector<PastLogDay> PastLogDays(const std::vector<FolderEntry>& listing, std::string_view from,
                                    std::string_view to) {
  std::vector<PastLogDay> days;
  for (const FolderEntry& e : listing) {
    const std::string_view name = e.name;
    if (name.size() != kPrefix.size() + 10 + kSuffix.size()) continue;
    // The daily files' names as DailyLogFileName makes them; the system's
    // names are compared without case, as Windows finds them.
    std::string lowered;
    LowerLetters(name, lowered);
    if (std::string_view(lowered).substr(0, kPrefix.size()) != kPrefix) continue;
    if (std::string_view(lowered).substr(kPrefix.size() + 10) != kSuffix) continue;
    const std::string_view date = name.substr(kPrefix.size(), 10);
    if (!IsIsoDateText(date)) continue;
    if (!from.empty() && date < from) continue;
    if (!to.empty() && date > to) continue;
    days.push_back({std::string(date), e.name, e.size});
  }
  std::sort(days.begin(), days.end(), [](const PastLogDay& a, const PastLogDay& b) { return a.date < b.date; });
  return days;
}

PastLogScanner::PastLogScanner(const PastLogQuery& query) : query_(query) {
  matcher_.Set({query_.text});
  LowerLetters(query_.text, lowered_);
  // A match stands at a character's first byte, so its characters are the
  // text's: a single-byte letter may be either case, a full-width small
  // letter's trail byte its capital's; every other byte is itself.
  // A text with a tab or a line break is in no field.
  if (lowered_.find_first_of("\t\r\n") != std::string::npos) lowered_.clear();
  other_ = lowered_;
  for (std::size_t j = 0; j < lowered_.size();) {
    const auto c = static_cast<unsigned char>(lowered_[j]);
    if (IsLeadByte(lowered_[j])) {
      if (j + 1 < lowered_.size()) {
        const auto trail = static_cast<unsigned char>(lowered_[j + 1]);
        if (c == 0x82 && trail >= 0x81 && trail <= 0x9A) other_[j + 1] = static_cast<char>(trail - 0x21);
      } else {
        endsInLeadByte_ = true;  // it matches only where its field ends
      }
      j += 2;
    } else {
      if (c >= 'a' && c <= 'z') other_[j] = static_cast<char>(c - 32);
      ++j;
    }
  }
}

void PastLogScanner::ChooseAnchor(std::string_view sample) {
  std::array<std::uint32_t, 256> count{};
  for (const char c : sample) ++count[static_cast<unsigned char>(c)];
  // Each form of the byte is looked for with memchr: a byte of one form
  // costs one search, a letter two.
  std::uint64_t best = UINT64_MAX;
  for (std::size_t j = 0; j < lowered_.size(); ++j) {
    const auto lo = static_cast<unsigned char>(lowered_[j]);
    const auto other = static_cast<unsigned char>(other_[j]);
    std::uint64_t n = count[lo] + (other != lo ? count[other] : 0);
    if (other != lo) n += sample.size() / 64;  // a second memchr over the same bytes
    if (n < best) {
      best = n;
      anchor_ = j;
    }
  }
  anchorChosen_ = true;
}

void PastLogScanner::Scan(std::string_view bytes, const Found& found) {
  const std::size_t m = lowered_.size();
  if (m == 0 || bytes.size() < m) return;
  if (!anchorChosen_) ChooseAnchor(bytes.substr(0, 65536));
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = data + bytes.size();
  const auto* const lo = reinterpret_cast<const unsigned char*>(lowered_.data());
  const auto* const other = reinterpret_cast<const unsigned char*>(other_.data());
  const std::size_t a = anchor_;
  const unsigned char first = lo[a], second = other[a];
  const unsigned char* from = data + a;  // where the anchor is looked for next
  const unsigned char* lineKnown = data;  // a line's start at or before `from`
  const unsigned char* const lastStart = end - m;
  const unsigned char* const stop = lastStart + a + 1;  // no match has its anchor here or after
  if (from >= stop) return;
  const unsigned char* nextFirst = Find(from, stop, first);
  const unsigned char* nextSecond = first == second ? nextFirst : Find(from, stop, second);
  while (from < stop) {
    // The next place of each form of the anchor, kept while ahead.
    if (nextFirst < from) nextFirst = Find(from, stop, first);
    if (nextSecond < from) nextSecond = first == second ? nextFirst : Find(from, stop, second);
    const unsigned char* const hit = std::min(nextFirst, nextSecond);
    if (hit == stop) return;
    const unsigned char* const start = hit - a;
    std::size_t j = 0;
    while (j < m && (start[j] == lo[j] || start[j] == other[j])) ++j;
    if (j < m) {
      from = hit + 1;
      continue;
    }
    // The line around it. A match of a record stands in one field (the
    // text holds no tab) and from a character's first byte; after the
    // compare of every byte at that place, that is KeywordMatcher's rule.
    // A character's first byte is told from the lead bytes just before it
    // (an even run of them, back to the field's start, since a byte that
    // cannot lead ends a character), so the line is never walked through.
    // A line that is not a record is matched whole, by KeywordMatcher.
    const unsigned char* const lineStart = LineStart(lineKnown, start);
    const unsigned char* tabs[4];
    int tabCount = 0;
    for (const unsigned char* t = lineStart; tabCount <= 4;) {
      t = static_cast<const unsigned char*>(std::memchr(t, '\t', static_cast<std::size_t>(start - t)));
      if (!t) break;
      if (tabCount < 4) tabs[tabCount] = t;
      ++tabCount;
      ++t;
    }
    const int field = tabCount;
    const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    const bool torn = !lineEnd;
    if (torn) lineEnd = end;
    const unsigned char* textEnd = lineEnd;
    if (textEnd > lineStart && textEnd[-1] == '\r') --textEnd;
    const std::string_view text(reinterpret_cast<const char*>(lineStart), static_cast<std::size_t>(textEnd - lineStart));
    for (const unsigned char* t = start; tabCount <= 4;) {
      t = static_cast<const unsigned char*>(std::memchr(t, '\t', static_cast<std::size_t>(textEnd - t)));
      if (!t) break;
      if (tabCount < 4) tabs[tabCount] = t;
      ++tabCount;
      ++t;
    }
    bool whole = !torn && tabCount == 4;
    if (whole) {
      // Every field ends after a whole character, and no byte belongs to
      // no character (0xFD-0xFF).
      const unsigned char* fieldStart = lineStart;
      for (int i = 0; i < 4 && whole; ++i) {
        whole = EvenLeadRun(fieldStart, tabs[i]);
        fieldStart = tabs[i] + 1;
      }
      whole = whole && EvenLeadRun(fieldStart, textEnd);
      unsigned high = 0;
      for (const unsigned char* q = lineStart; q < textEnd; ++q) high |= *q >= 0xFD;
      whole = whole && !high;
    }
    if (!whole) {
      PastLogLine line;
      line.cells[4] = text;
      line.wellFormed = false;
      if (matcher_.Matches(text) && (!query_.hidden || !query_.hidden({}, text))) found(line);
      if (torn) return;
      lineKnown = lineEnd + 1;
      from = lineKnown + a;
      continue;
    }
    const bool inField = (field == 3 && query_.fields != PastLogFields::Content) ||
                         (field == 4 && query_.fields != PastLogFields::User);
    if (!inField || !EvenLeadRun(tabs[field - 1] + 1, start) ||
        (endsInLeadByte_ && start + m != (field == 3 ? tabs[3] : textEnd))) {
      lineKnown = lineStart;
      from = hit + 1;  // another place of the same line may match
      continue;
    }
    PastLogLine line;
    const unsigned char* cellStart = lineStart;
    for (int i = 0; i < 4; ++i) {
      line.cells[i] = std::string_view(reinterpret_cast<const char*>(cellStart), static_cast<std::size_t>(tabs[i] - cellStart));
      cellStart = tabs[i] + 1;
    }
    line.cells[4] = std::string_view(reinterpret_cast<const char*>(cellStart), static_cast<std::size_t>(textEnd - cellStart));
    if (!query_.hidden || !query_.hidden(line.cells[3], line.cells[4])) found(line);
    lineKnown = lineEnd + 1;
    from = lineKnown + a;
  }
}

void SearchPastLogs(ProgramFiles& files, const std::string& folder, const PastLogQuery& query,
                    PastLogReport& report, const std::function<bool()>& stopping) {
  const std::vector<PastLogDay> days = PastLogDays(files.ListFolder(folder), query.from, query.to);
  std::uint64_t total = 0;
  for (const PastLogDay& d : days) total += d.size;
  report.Planned(static_cast<int>(days.size()), total);
  PastLogScanner scanner(query);
  std::string buffer(kPiece * 2, '\0');
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  const std::size_t folderLength = path.size();
  for (const PastLogDay& day : days) {
    if (stopping()) return;
    path.resize(folderLength);
    path += day.name;
    const std::unique_ptr<FileReading> reading = files.OpenForReading(path);
    if (!reading) {
      report.Unreadable(day);
      report.DayDone(day);
      continue;
    }
    const PastLogScanner::Found found = [&](const PastLogLine& line) { report.Found(day, line); };
    std::size_t kept = 0;  // bytes of an unfinished line at the buffer's start
    for (;;) {
      if (stopping()) return;
      if (buffer.size() - kept < kPiece) buffer.resize(kept + kPiece);  // a line longer than a piece
      const std::optional<std::size_t> got = reading->Read(buffer.data() + kept, kPiece);
      if (!got) {
        report.Unreadable(day);
        break;
      }
      report.Read(*got);
      const std::size_t filled = kept + *got;
      if (*got == 0) {  // the file's end: a torn last line is a line too
        scanner.Scan(std::string_view(buffer.data(), filled), found);
        break;
      }
      const std::string_view held(buffer.data(), filled);
      const std::size_t lastLf = held.rfind('\n');
      if (lastLf == std::string_view::npos) {
        kept = filled;
        continue;
      }
      scanner.Scan(held.substr(0, lastLf + 1), found);
      kept = filled - (lastLf + 1);
      std::memmove(buffer.data(), buffer.data() + lastLf + 1, kept);
    }
    report.DayDone(day);
  }
}

}  // namespace horone

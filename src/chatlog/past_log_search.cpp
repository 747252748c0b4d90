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
constexpr std::size_t kPiece = 1 << 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether every byte of `text` belongs to a character of code page 932: a
// lead byte has its trail byte, and no byte stands that begins no
// character (0x80, 0xA0, 0xFD-0xFF).
bool WholeCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(text[i])) {
      if (i + 1 == text.size()) return false;
      const auto t = static_cast<unsigned char>(text[++i]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
      return false;
    }
  }
  return true;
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
  other_ = lowered_;
  for (std::size_t j = 0; j < lowered_.size();) {
    const auto c = static_cast<unsigned char>(lowered_[j]);
    if (IsLeadByte(lowered_[j])) {
      if (j + 1 < lowered_.size()) {
        const auto trail = static_cast<unsigned char>(lowered_[j + 1]);
        if (c == 0x82 && trail >= 0x81 && trail <= 0x9A) other_[j + 1] = static_cast<char>(trail - 0x21);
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
  // A byte with one form only can be looked for with memchr; a text of
  // letters only is looked for by its rarest letter, in both cases.
  std::uint64_t best = UINT64_MAX;
  for (std::size_t j = 0; j < lowered_.size(); ++j) {
    const auto lo = static_cast<unsigned char>(lowered_[j]);
    const auto other = static_cast<unsigned char>(other_[j]);
    std::uint64_t n = count[lo] + (other != lo ? count[other] : 0);
    if (other != lo) n = n * 4 + (1u << 20);  // a two-form byte is found byte by byte
    if (n < best) {
      best = n;
      anchor_ = j;
    }
  }
  anchorChosen_ = true;
}

bool PastLogScanner::LineMatches(const PastLogLine& line) const {
  const std::string_view user = line.cells[3], content = line.cells[4];
  bool match = false;
  if (!line.wellFormed) {
    match = matcher_.Matches(content);  // no fields to tell apart: the whole line
  } else {
    if (query_.fields != PastLogFields::Content) match = matcher_.Matches(user);
    if (!match && query_.fields != PastLogFields::User) match = matcher_.Matches(content);
  }
  if (!match) return false;
  return !query_.hidden || !query_.hidden(user, content);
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
  const unsigned char* const lastStart = end - m;
  while (from <= lastStart + a) {
    const unsigned char* hit;
    if (first == second) {
      hit = static_cast<const unsigned char*>(std::memchr(from, first, static_cast<std::size_t>(lastStart + a + 1 - from)));
      if (!hit) return;
    } else {
      hit = from;
      while (hit <= lastStart + a && *hit != first && *hit != second) ++hit;
      if (hit > lastStart + a) return;
    }
    const unsigned char* const start = hit - a;
    std::size_t j = 0;
    while (j < m && (start[j] == lo[j] || start[j] == other[j])) ++j;
    if (j < m) {
      from = hit + 1;
      continue;
    }
    // The line around it, split and checked as keywords are: as whole
    // characters, in the chosen fields.
    const unsigned char* lineStart = start;
    while (lineStart > data && lineStart[-1] != '\n') --lineStart;
    const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    if (!lineEnd) lineEnd = end;
    std::size_t length = static_cast<std::size_t>(lineEnd - lineStart);
    if (length > 0 && lineStart[length - 1] == '\r') --length;
    const std::string_view text(reinterpret_cast<const char*>(lineStart), length);
    PastLogLine line = SplitPastLogLine(text);
    // A torn last line (no LF) and one with a stray byte are shown whole.
    if (line.wellFormed && (lineEnd == end || !WholeCharacters(text))) {
      line = PastLogLine{};
      line.cells[4] = text;
      line.wellFormed = false;
    }
    if (LineMatches(line)) found(line);
    if (lineEnd == end) return;
    from = lineEnd + 1 + a;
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

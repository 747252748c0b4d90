#include "base/keyword_matcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/text.h"

namespace horone {

namespace {

// The class of a byte for the window's moves: a letter's two cases are one
// class, and so are a full-width capital's trail byte and its small
// letter's (0x60-0x79 and 0x81-0x9A), so whatever LowerLetters makes of a
// byte, in whatever place, has the byte's own class.
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned c = b;
    if (b >= 'A' && b <= 'Z') {
      c = b + 0x41;  // 'A' and 'a' -> 0x82
    } else if (b >= 0x60 && b <= 0x7A) {
      c = b + 0x21;  // 'a' -> 0x82; a full-width capital's trail -> its small letter's
    }
    t[b] = static_cast<std::uint8_t>(c);
  }
  return t;
}();

unsigned ClassPair(unsigned first, unsigned second) { return unsigned{kClass[first]} << 8 | kClass[second]; }

// How far a character that begins with the byte reaches: 2 for a lead byte.
constexpr std::array<std::uint8_t, 256> kCharacterBytes = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = IsLeadByte(static_cast<char>(b)) ? 2 : 1;
  return t;
}();

// Two bytes as the window's tables index them: one load, in the machine's
// byte order, which the tables are made in too.
unsigned BytePair(const unsigned char* bytes) {
  std::uint16_t pair;
  std::memcpy(&pair, bytes, 2);
  return pair;
}

}  // namespace

std::uint16_t KeywordMatcher::AddRange(const std::vector<std::uint32_t>& keywords) {
  if (keywords.empty() || ranges_.size() > 0xFFFF) return 0;
  const auto from = static_cast<std::uint32_t>(members_.size());
  members_.insert(members_.end(), keywords.begin(), keywords.end());
  ranges_.push_back({from, static_cast<std::uint32_t>(members_.size())});
  return static_cast<std::uint16_t>(ranges_.size() - 1);
}

void KeywordMatcher::Set(const std::vector<std::string>& keywords) {
  keywords_.clear();
  members_.clear();
  ends_.clear();
  ranges_.assign(1, Range{});  // index 0: none
  std::fill(start_.begin(), start_.end(), std::uint16_t{0});
  std::fill(end_.begin(), end_.end(), std::uint16_t{0});
  window_ = 0;
  for (const std::string& k : keywords) {
    if (k.empty()) continue;
    Keyword keyword;
    LowerLetters(k, keyword.lowered);
    size_t end = 0;
    while (end < k.size()) end += IsLeadByte(k[end]) ? 2 : 1;
    keyword.endsInLeadByte = end > k.size();
    keywords_.push_back(std::move(keyword));
  }
  if (keywords_.empty()) return;

  size_t shortest = keywords_[0].lowered.size();
  for (const Keyword& k : keywords_) shortest = std::min(shortest, k.lowered.size());
  if (shortest >= 3) {
    // How far the window may move: by how many bytes its last two bytes
    // stand before the end of some keyword's first `window` bytes, by
    // class, then per pair of bytes as they stand. Once the keywords that
    // end at the window's end were compared, it moves on by as much as the
    // places of its last two bytes in the other keywords let it (`next`,
    // at least 1).
    const size_t window = std::min<size_t>(shortest, 255);
    std::vector<std::uint8_t> shiftByClass(65536, static_cast<std::uint8_t>(window - 1));
    std::vector<std::uint8_t> nextByClass(65536, static_cast<std::uint8_t>(window - 1));
    std::vector<std::vector<std::uint32_t>> byEnd(65536);  // per class pair
    for (std::uint32_t i = 0; i < keywords_.size(); ++i) {
      const auto* k = reinterpret_cast<const unsigned char*>(keywords_[i].lowered.data());
      for (size_t q = 2; q <= window; ++q) {
        const unsigned pair = ClassPair(k[q - 2], k[q - 1]);
        shiftByClass[pair] = std::min(shiftByClass[pair], static_cast<std::uint8_t>(window - q));
        if (q < window) nextByClass[pair] = std::min(nextByClass[pair], static_cast<std::uint8_t>(window - q));
      }
      byEnd[ClassPair(k[window - 2], k[window - 1])].push_back(i);
    }
    if (keywords_.size() <= 0xFFFF) {  // every member's index fits the table
      window_ = window;
      // Per class pair, its keywords in a run of ends_, the last one marked.
      ends_.assign(1, End{});  // index 0: none
      std::vector<std::uint16_t> endByClass(65536);
      for (size_t pair = 0; pair < byEnd.size(); ++pair) {
        if (byEnd[pair].empty()) continue;
        endByClass[pair] = static_cast<std::uint16_t>(ends_.size());
        for (const std::uint32_t i : byEnd[pair]) {
          const auto* k = reinterpret_cast<const unsigned char*>(keywords_[i].lowered.data());
          ends_.push_back({i, Fingerprint(k), false, nextByClass[pair]});
        }
        ends_.back().last = true;
      }
      for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
          const unsigned char two[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
          const unsigned byClass = ClassPair(first, second);
          shift_[BytePair(two)] = shiftByClass[byClass];
          end_[BytePair(two)] = endByClass[byClass];
        }
      }
      return;
    }
  }

  // Per start of two bytes, the keywords that begin with them, and those of
  // one byte that is the first (they match whatever follows).
  std::vector<std::vector<std::uint32_t>> byStart(256 * kSeconds);
  for (std::uint32_t i = 0; i < keywords_.size(); ++i) {
    const std::string& lowered = keywords_[i].lowered;
    const unsigned first = static_cast<unsigned char>(lowered[0]);
    if (lowered.size() == 1) {
      for (unsigned second = 0; second < kSeconds; ++second) byStart[first * kSeconds + second].push_back(i);
    } else {
      byStart[first * kSeconds + static_cast<unsigned char>(lowered[1])].push_back(i);
    }
  }
  // More starts than a table entry can name: the rest is not looked for.
  for (size_t start = 0; start < byStart.size(); ++start) start_[start] = AddRange(byStart[start]);
}

bool KeywordMatcher::StandsAt(const Keyword& keyword, const unsigned char* content, size_t at, size_t n) {
  const auto* k = reinterpret_cast<const unsigned char*>(keyword.lowered.data());
  const size_t size = keyword.lowered.size();
  if (size > n - at) return false;
  // Step through the content's characters: a keyword that stands there has
  // the same boundaries, since lowering keeps every lead byte.
  size_t j = 0;
  while (j < size) {
    const unsigned c = content[at + j];
    if (IsLeadByte(static_cast<char>(c))) {
      if (c != k[j]) return false;
      // A keyword ending in a lone lead byte would end inside this
      // character, unless the content ends there too.
      if (j + 1 == size) return !keyword.endsInLeadByte || at + size == n;
      if (LowerTrail(c, content[at + j + 1]) != k[j + 1]) return false;
      j += 2;
    } else {
      if (LowerByte(c) != k[j]) return false;
      ++j;
    }
  }
  return true;
}

bool KeywordMatcher::Matches(std::string_view content) const {
  if (keywords_.empty()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
  return window_ != 0 ? MatchesBySkips(bytes, content.size()) : MatchesByCharacters(bytes, content.size());
}

std::uint16_t KeywordMatcher::Fingerprint(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(ClassPair(bytes[0], bytes[1]));
}

bool KeywordMatcher::MatchesBySkips(const unsigned char* bytes, size_t n) const {
  const std::uint8_t* const shift = shift_.data();
  const std::uint16_t* const end = end_.data();
  const End* const ends = ends_.data();
  const size_t window = window_;
  size_t boundary = 0;  // a character's first byte, at or before the window
  for (size_t last = window - 1; last < n;) {
    const unsigned pair = BytePair(bytes + last - 1);
    if (const unsigned move = shift[pair]) {
      last += move;
      continue;
    }
    // Some keyword's first window bytes may end here: those whose
    // fingerprint is the window's are compared, from a character's first
    // byte only.
    const size_t at = last + 1 - window;
    const std::uint16_t print = Fingerprint(bytes + at);
    const End* const first = ends + end[pair];
    for (const End* e = first;; ++e) {
      if (e->print == print) {
        while (boundary < at) boundary += kCharacterBytes[bytes[boundary]];
        if (boundary != at) break;
        if (StandsAt(keywords_[e->keyword], bytes, at, n)) return true;
      }
      if (e->last) break;
    }
    last += first->next;
  }
  return false;
}

bool KeywordMatcher::MatchesByCharacters(const unsigned char* bytes, size_t n) const {
  const std::uint16_t* const start = start_.data();
  size_t at = 0;
  while (at < n) {
    // The character's first two bytes as LowerLetters would leave them (the
    // second one is the next character's first byte after a single-byte
    // character, kEnd at the content's end).
    const unsigned c = bytes[at];
    const bool lead = IsLeadByte(static_cast<char>(c));
    const unsigned first = lead ? c : LowerByte(c);
    const unsigned second = at + 1 == n ? kEnd : lead ? LowerTrail(c, bytes[at + 1]) : LowerByte(bytes[at + 1]);
    if (const std::uint16_t r = start[first * kSeconds + second]) {
      for (std::uint32_t k = ranges_[r].from; k < ranges_[r].to; ++k) {
        if (StandsAt(keywords_[members_[k]], bytes, at, n)) return true;
      }
    }
    at += lead ? 2 : 1;
  }
  return false;
}

}  // namespace horone

// A search for keywords in code page 932 text: letter case ignored, whole
// characters only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horone {

// The keywords, lowered once, looked for in a line's content.
//
// While every keyword has three bytes or more, a window as long as the
// shortest keyword slides over the content, moved on by its last two bytes
// (Wu and Manber's multi-pattern search): a table says how far no keyword
// can end, so most of the content is never looked at. The bytes are taken
// by class, a letter's two cases and the full-width letters' trail bytes
// falling together, so that the moves hold whatever the boundaries of the
// characters; the tables are indexed by the two bytes as they stand, their
// classes folded in when they are made. Where a keyword could end (the
// window's last two bytes of the class of its last two in the window), the
// classes of the window's first two bytes (its fingerprint) are set beside
// those of each keyword that ends so: with a window of four bytes, every
// byte of it is then checked by class. Only a keyword whose fingerprint is
// the same is compared, as whole characters, and only then are the
// content's characters counted up to the window, once per line and never
// twice over the same bytes. After that place, the window moves on by as
// much as the other keywords allow, not by one byte. With a shorter
// keyword, every character is looked at: its first two bytes, lowered,
// index the keywords that begin with them. Up to 65 535 keywords use the
// window.
class KeywordMatcher {
 public:
  // Empty entries are left out.
  void Set(const std::vector<std::string>& keywords);
  // Whether `content` holds a keyword, letter case ignored (base/text.h:
  // LowerLetters), as whole characters: a keyword matches only from a
  // character's first byte and only up to a character's end, never across
  // the boundary inside a double-byte character.
  bool Matches(std::string_view content) const;

 private:
  struct Keyword {
    std::string lowered;
    bool endsInLeadByte;  // its last byte is a lead byte without its trail
  };
  bool MatchesBySkips(const unsigned char* content, std::size_t n) const;
  bool MatchesByCharacters(const unsigned char* content, std::size_t n) const;
  // Whether `keyword` stands at byte `at` (a character's first byte) of the
  // content (`n` bytes).
  static bool StandsAt(const Keyword& keyword, const unsigned char* content, std::size_t at, std::size_t n);
  // Adds a range of keywords (their indexes) and gives its index in
  // ranges_, 0 when there are too many ranges to name.
  std::uint16_t AddRange(const std::vector<std::uint32_t>& keywords);
  // The classes of the two bytes from `bytes`: a window's first two, a
  // keyword's first two.
  static std::uint16_t Fingerprint(const unsigned char* bytes);

  // A start is a character's first byte and the byte after it, or kEnd
  // when the content ends there: index first * kSeconds + second.
  static constexpr unsigned kEnd = 256;
  static constexpr unsigned kSeconds = 257;
  // The keywords of a start: members_[from, to) are their indexes.
  struct Range {
    std::uint32_t from = 0, to = 0;
  };
  std::vector<Keyword> keywords_;
  std::vector<std::uint32_t> members_;
  std::vector<Range> ranges_;
  // A keyword whose first window_ bytes end in a class pair: the pair's
  // keywords follow one another in ends_, the last one marked.
  struct End {
    std::uint32_t keyword = 0;
    std::uint16_t print = 0;  // its fingerprint
    bool last = true;
    // How far the window moves on once the pair's keywords were compared
    // (the same in every keyword of the pair).
    std::uint8_t next = 1;
  };
  std::vector<End> ends_;
  // Per start, the index in ranges_ of its keywords, 0 for none.
  std::vector<std::uint16_t> start_ = std::vector<std::uint16_t>(256 * kSeconds);
  // The window's length (the shortest keyword's), 0 when it is under three
  // bytes and every character is looked at.
  std::size_t window_ = 0;
  // Per window's last two bytes as they stand (one 16-bit load): how
  // far the window moves on, and when 0, the index in ends_ of the first
  // keyword whose first window_ bytes end with bytes of their classes.
  std::vector<std::uint8_t> shift_ = std::vector<std::uint8_t>(65536);
  std::vector<std::uint16_t> end_ = std::vector<std::uint16_t>(65536);
};

}  // namespace horone

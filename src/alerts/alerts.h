// Alerts: a logged line whose user is on the watch list, or whose content
// holds one of the user's keywords, stands out in the log grid, flashes the
// taskbar button while ホロネ is behind other windows and, with the sound on,
// plays the system's notification sound, at most once in five seconds. Off
// unless the user turns it on (settings section "Alert"); the keywords are
// the line file "keywords.txt".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_file.h"
#include "ports/ports.h"
#include "ports/write_setting.h"
#include "widgets/controls.h"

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

// The watch list's answers per user name, exact bytes: whether the list
// box's lookup found the name. At most kMaxNames names are kept; the next
// new one starts the table afresh, so a lobby's speakers, who come back
// again and again, stay in it, and a stream of new names costs no more
// memory than that: 2 * kMaxNames slots at most (48 bytes each in the
// 64-bit build), with the names too long for a string's own buffer.
class WatchAnswers {
 public:
  static constexpr std::size_t kMaxNames = 4096;

  // The hash that Find and Keep take, of `name`'s bytes.
  static std::uint64_t Hash(std::string_view name);
  // The kept answer for `name`, nullptr when there is none.
  const bool* Find(std::string_view name, std::uint64_t hash) const;
  // Keeps an answer for a name that Find did not find.
  void Keep(std::string_view name, std::uint64_t hash, bool watched);
  // Drops every answer, at once: the slots of the round before count as
  // free from then on.
  void Clear();
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::string name;
    std::uint32_t hash = 0;   // the hash's low half
    std::uint32_t round = 0;  // in use while it is round_
    bool watched = false;
  };
  // The first free slot from the hash's place.
  std::size_t FreeSlot(std::uint64_t hash) const;
  // Open addressing, linear probing, at most half full; a power of two.
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  std::uint32_t round_ = 1;
};

// What the window does for a logged line.
struct AlertActions {
  bool highlight = false;  // the row stands out in the grid for good
  bool flash = false;      // the taskbar button flashes until ホロネ is brought to the front
  bool sound = false;      // the notification sound plays
  bool operator==(const AlertActions&) const = default;
};

class Alerts {
 public:
  // The sound plays at most once in this many milliseconds.
  static constexpr std::int64_t kSoundIntervalMs = 5000;

  // `watchList`: the list box the intake looks users up in; `logAllUsers`:
  // the form's flag, as the intake reads it.
  Alerts(Platform& platform, const ListBox& watchList, const bool& logAllUsers)
      : platform_(platform),
        watchList_(watchList),
        logAllUsers_(logAllUsers),
        file_(platform, "keywords.txt", ListFile::Unreadable::Quiet) {}

  // Section "Alert" of the settings file: keys "Enabled" and "Sound", flags,
  // off by default.
  void LoadSettings(const std::string& settingsPath);
  // Written only when the file had the section or the user used a switch:
  // a settings file from before the alerts stays as it was.
  void SaveSettings(const std::string& settingsPath);

  bool Enabled() const { return enabled_; }
  bool Sound() const { return sound_; }
  // The user's switches.
  void UserSetEnabled(bool on);
  void UserSetSound(bool on);

  // Reads "keywords.txt": a missing or unreadable file gives no keywords,
  // without a message (the keywords are read before the window exists).
  void LoadKeywords();
  // The error box for a file that existed and could not be read.
  void ReportUnreadableKeywords() const { file_.ReportUnreadable(); }
  const StringList& Keywords() const { return keywords_; }
  // Adds a keyword at the end; an empty text is not added.
  bool AddKeyword(std::string keyword);
  // Removes the keyword at `index`; nothing when there is none.
  void RemoveKeyword(int index);
  // Writes the keywords when the user changed them. A file that could not
  // be read at start is never overwritten: changed keywords, if there are
  // any, go beside it ("keywords.txt.new"), returned then. A file that
  // cannot be written is the error "ファイル ... を作成できません".
  std::optional<SetAside> SaveKeywords();
  // The file existed at start and could not be read.
  bool KeywordsUnreadable() const { return !readable_; }
  std::string KeywordsPath() const { return file_.Path(); }

  // Whether a line matches: its user is on the watch list (the list box's
  // own lookup, under the comparison rule for list texts) or its content
  // holds a keyword. The lookup's answer is kept per user name until the
  // watch list changes (ListBox::Generation).
  bool Match(std::string_view user, std::string_view content);
  // A line the intake has logged: what to do, nothing while alerts are off.
  // While the watch list filters, every logged line's user is on it, so no
  // lookup is repeated.
  AlertActions OnLogged(std::string_view user, std::string_view content);

 private:
  // Whether `user` is on the watch list, from watched_ when it was looked
  // up since the list last changed.
  bool Watched(std::string_view user);

  Platform& platform_;
  const ListBox& watchList_;
  const bool& logAllUsers_;
  ListFile file_;
  OptionalSection section_{"Alert"};
  bool enabled_ = false;
  bool sound_ = false;
  StringList keywords_;
  KeywordMatcher matcher_;
  WatchAnswers watched_;
  std::uint32_t watchGeneration_ = 0;  // the watch list's, when watched_ was filled
  bool readable_ = true;   // "keywords.txt" was missing or read
  bool changed_ = false;   // the user changed the keywords since they were read or written
  std::optional<std::int64_t> lastSound_;  // the steady clock when the sound last played
};

}  // namespace horone

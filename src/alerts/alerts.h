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

#include "base/keyword_matcher.h"
#include "lists/list_file.h"
#include "ports/ports.h"
#include "ports/write_setting.h"
#include "widgets/controls.h"

namespace horone {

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

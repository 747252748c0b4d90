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
#include "lists/watch_list.h"
#include "ports/ports.h"
#include "ports/write_setting.h"
#include "widgets/controls.h"

namespace horone {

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

  // `watchList`: the list the intake logs by, whose answer for a line the
  // alerts share.
  Alerts(Platform& platform, WatchList& watchList)
      : platform_(platform), watchList_(watchList), file_(platform, "keywords.txt", ListFile::Unreadable::Quiet) {}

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

  // Whether a line matches: its user is on the watch list (the list's
  // answer for the line, WatchList::Watches) or its content holds a keyword.
  bool Match(std::string_view user, std::string_view content);
  // A line the intake has logged: what to do, nothing while alerts are off.
  // While the watch list filters, the intake has asked the list about the
  // line's user already, so the answer costs no lookup here.
  AlertActions OnLogged(std::string_view user, std::string_view content);

 private:
  Platform& platform_;
  WatchList& watchList_;
  ListFile file_;
  OptionalSection section_{"Alert"};
  bool enabled_ = false;
  bool sound_ = false;
  StringList keywords_;
  KeywordMatcher matcher_;
  bool readable_ = true;   // "keywords.txt" was missing or read
  bool changed_ = false;   // the user changed the keywords since they were read or written
  std::optional<std::int64_t> lastSound_;  // the steady clock when the sound last played
};

}  // namespace horone

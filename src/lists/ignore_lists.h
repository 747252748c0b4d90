// The ignore lists: users whose lines, and words whose lines, are kept out
// of sight — the log grid, the status bar and the alerts never see them —
// while the daily files still record every logged line. A user is compared
// as the watch list compares names (the comparison rule for list texts, the
// locale's CompareText); a word matches as the alerts' keywords do
// (base/keyword_matcher.h: letter case ignored, whole characters only).
// Ignore wins over the watch list. Stored in "ignore-users.txt" and
// "ignore-words.txt" beside the program, as the other lists are
// (lists/list_file.h); a list is written only once the user changed it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keyword_matcher.h"
#include "lists/list_file.h"
#include "lists/watch_answers.h"
#include "ports/ports.h"

namespace horone {

// The comparison of two user names: negative, zero or positive.
using NameCollation = std::function<int(std::string_view, std::string_view)>;

// What the lists hide, fixed when it was made: a value with no state that
// changes, so a copy handed to another thread answers there as long as its
// collation may run on that thread (IgnoreLists::Snapshot).
class IgnoreRules {
 public:
  IgnoreRules() = default;
  // `users` in any order; empty names and words are left out.
  IgnoreRules(StringList users, NameCollation collation, const StringList& words);

  bool Empty() const { return users_.empty() && !anyWords_; }
  // Whether `user` equals an ignored user under the collation (binary search).
  bool HidesUser(std::string_view user) const;
  // Whether `content` holds an ignored word.
  bool HidesContent(std::string_view content) const { return anyWords_ && words_.Matches(content); }
  // Whether a line of `user` saying `content` is ignored.
  bool Hides(std::string_view user, std::string_view content) const {
    return HidesUser(user) || HidesContent(content);
  }

 private:
  StringList users_;  // sorted by collation_
  NameCollation collation_;
  KeywordMatcher words_;
  bool anyWords_ = false;
};

class IgnoreLists {
 public:
  explicit IgnoreLists(Platform& platform);

  // Reads both files: a missing or unreadable one gives no entries, without
  // a message (they are read before the window exists; ReportUnreadable
  // says it later).
  void Load();
  bool Unreadable() const { return !usersReadable_ || !wordsReadable_; }
  // The error box for each file that existed and could not be read.
  void ReportUnreadable() const;

  // The users in the collation's order, the words in the order added.
  const StringList& Users() const { return users_; }
  const StringList& Words() const { return words_; }
  // Adds an entry; not an empty one, nor a user equal to one on the list
  // under the collation, nor a word already there byte for byte. Whether
  // it was added.
  bool AddUser(std::string user);
  bool AddWord(std::string word);
  // Removes the entry at `index`; nothing when there is none.
  void RemoveUser(int index);
  void RemoveWord(int index);

  // Whether either list has an entry: the intake asks Hides only then.
  bool Any() const { return any_; }
  // Whether a line of `user` saying `content` is ignored. Cheap: the answer
  // for a user name is kept until the users change (as the watch list keeps
  // its answers), the words are one matcher made when they change. Const,
  // but the kept answers change inside it: call it on the thread of the
  // user interface only. Another thread asks a Snapshot it owns.
  bool Hides(std::string_view user, std::string_view content) const;
  // The rules as they are now, for another thread (a search of past days):
  // `collation` compares the user names there, and must be one that thread
  // may run (the Windows locale's CompareText keeps buffers of its own: give
  // the thread its own locale object). Later changes of the lists do not
  // reach the copy.
  IgnoreRules Snapshot(NameCollation collation) const;

  // The count of lines ignored on `now`'s day: counting a line of another
  // day than the lines before starts the count afresh.
  void CountHidden(const LocalTime& now);
  int HiddenOn(const LocalTime& now) const;

  // Writes each list the user changed since it was read or written. A file
  // that could not be read at start is never overwritten: the entries, if
  // there are any, go beside it (".new"), returned then. A file that cannot
  // be written is the error "ファイル ... を作成できません", raised once the
  // other list was tried too (the list stays changed: a later save tries
  // again).
  std::vector<SetAside> Save();

 private:
  void Rebuild();
  static std::uint32_t DayOf(const LocalTime& t) {
    return static_cast<std::uint32_t>(t.year) * 10000u + static_cast<std::uint32_t>(t.month) * 100u +
           static_cast<std::uint32_t>(t.day);
  }

  Platform& platform_;
  ListFile usersFile_;
  ListFile wordsFile_;
  StringList users_;
  StringList words_;
  bool usersReadable_ = true;  // missing or read
  bool wordsReadable_ = true;
  bool usersChanged_ = false;
  bool wordsChanged_ = false;
  bool any_ = false;
  IgnoreRules rules_;
  // The answers per user name, exact bytes, dropped at every change of the
  // users.
  mutable WatchAnswers answers_;
  std::uint32_t countDay_ = 0;
  int count_ = 0;
};

}  // namespace horone

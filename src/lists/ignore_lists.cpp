#include "lists/ignore_lists.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/error.h"

namespace horone {

IgnoreRules::IgnoreRules(StringList users, NameCollation collation, const StringList& words)
    : users_(std::move(users)), collation_(std::move(collation)) {
  users_.erase(std::remove(users_.begin(), users_.end(), std::string()), users_.end());
  std::stable_sort(users_.begin(), users_.end(),
                   [&](const std::string& a, const std::string& b) { return collation_(a, b) < 0; });
  anyWords_ = std::any_of(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); });
  if (anyWords_) words_.Set(words);
}

bool IgnoreRules::HidesUser(std::string_view user) const {
  if (users_.empty()) return false;
  auto at = std::lower_bound(users_.begin(), users_.end(), user,
                             [&](const std::string& a, std::string_view b) { return collation_(a, b) < 0; });
  return at != users_.end() && collation_(*at, user) == 0;
}

IgnoreLists::IgnoreLists(Platform& platform)
    : platform_(platform),
      usersFile_(platform, "ignore-users.txt", ListFile::Unreadable::Quiet),
      wordsFile_(platform, "ignore-words.txt", ListFile::Unreadable::Quiet) {}

void IgnoreLists::Load() {
  bool readable = true;
  users_ = usersFile_.Read(readable);
  usersReadable_ = readable;
  readable = true;
  words_ = wordsFile_.Read(readable);
  wordsReadable_ = readable;
  usersChanged_ = wordsChanged_ = false;
  Rebuild();
}

void IgnoreLists::ReportUnreadable() const {
  if (!usersReadable_) usersFile_.ReportUnreadable();
  if (!wordsReadable_) wordsFile_.ReportUnreadable();
}

void IgnoreLists::Rebuild() {
  // The users as the list window shows them: in the collation's order, as
  // the watch list's box sorts its names (equal ones in the order added).
  auto& locale = platform_.locale;
  std::stable_sort(users_.begin(), users_.end(),
                   [&](const std::string& a, const std::string& b) { return locale.CompareText(a, b) < 0; });
  rules_ = IgnoreRules(users_, [&locale](std::string_view a, std::string_view b) { return locale.CompareText(a, b); },
                       words_);
  any_ = !rules_.Empty();
  answers_.Clear();
}

bool IgnoreLists::AddUser(std::string user) {
  if (user.empty() || rules_.HidesUser(user)) return false;
  users_.push_back(std::move(user));
  usersChanged_ = true;
  Rebuild();
  return true;
}

bool IgnoreLists::AddWord(std::string word) {
  if (word.empty() || std::find(words_.begin(), words_.end(), word) != words_.end()) return false;
  words_.push_back(std::move(word));
  wordsChanged_ = true;
  Rebuild();
  return true;
}

void IgnoreLists::RemoveUser(int index) {
  if (index < 0 || index >= static_cast<int>(users_.size())) return;
  users_.erase(users_.begin() + index);
  usersChanged_ = true;
  Rebuild();
}

void IgnoreLists::RemoveWord(int index) {
  if (index < 0 || index >= static_cast<int>(words_.size())) return;
  words_.erase(words_.begin() + index);
  wordsChanged_ = true;
  Rebuild();
}

bool IgnoreLists::Hides(std::string_view user, std::string_view content) const {
  if (!any_) return false;
  if (!users_.empty()) {
    const std::uint64_t hash = WatchAnswers::Hash(user);
    if (const bool* known = answers_.Find(user, hash)) {
      if (*known) return true;
    } else {
      const bool hidden = rules_.HidesUser(user);
      answers_.Keep(user, hash, hidden);
      if (hidden) return true;
    }
  }
  return rules_.HidesContent(content);
}

IgnoreRules IgnoreLists::Snapshot(NameCollation collation) const {
  return IgnoreRules(users_, std::move(collation), words_);
}

void IgnoreLists::CountHidden(const LocalTime& now) {
  const std::uint32_t day = DayOf(now);
  if (day != countDay_) {
    countDay_ = day;
    count_ = 0;
  }
  ++count_;
}

int IgnoreLists::HiddenOn(const LocalTime& now) const { return DayOf(now) == countDay_ ? count_ : 0; }

std::vector<SetAside> IgnoreLists::Save() {
  // Each list is tried, whatever became of the other; the first failure is
  // raised once both were.
  std::vector<SetAside> aside;
  std::exception_ptr failed;
  auto save = [&](ListFile& file, const StringList& entries, bool readable, bool& changed) {
    if (!changed) return;
    try {
      if (auto a = file.Save(entries, readable)) aside.push_back(*a);
      changed = false;
    } catch (const UserError&) {
      if (!failed) failed = std::current_exception();
    }
  };
  save(usersFile_, users_, usersReadable_, usersChanged_);
  save(wordsFile_, words_, wordsReadable_, wordsChanged_);
  if (failed) std::rethrow_exception(failed);
  return aside;
}

}  // namespace horone

// The watch list: the user names whose lines are logged while not all users
// are, and whose lines the alerts point out; shown in the list box, stored
// in "userlist.txt". Only the Exit command writes the file back.
#pragma once

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "lists/watch_answers.h"
#include "ports/ports.h"
#include "widgets/controls.h"

namespace horone {

class WatchList {
 public:
  // `buffer`: the form's UserListBuffer, the list's copy while it is written.
  WatchList(Platform& platform, ListBox& list, std::unique_ptr<StringList>& buffer)
      : file_(platform, "userlist.txt"), list_(list), buffer_(buffer) {}

  // Reads the file into the list box.
  void Load();
  void Add(const std::string& name) { list_.Add(name); }
  // Writes the list box's entries into the file; not when this run never
  // loaded it. A file that existed but could not be read is kept, and the
  // entries, if any, go beside it ("userlist.txt.new"): returned then.
  std::optional<SetAside> Save();

  // Whether `user` is on the list: the list box's lookup, under the
  // comparison rule for list texts. The answer is kept per user name until
  // the list changes (ListBox::Generation), so that a line's user is looked
  // up once, however many of the intake and the alerts ask for that line,
  // and a lobby's speakers who come back are not looked up again.
  bool Watches(std::string_view user);

 private:
  ListFile file_;
  ListBox& list_;
  std::unique_ptr<StringList>& buffer_;
  bool loaded_ = false;      // the file was read, or was missing
  bool unreadable_ = false;  // the file existed and could not be read
  WatchAnswers answers_;
  std::uint32_t answersGeneration_ = 0;  // the list box's, when answers_ was filled
};

}  // namespace horone

// The watch list: the user names whose lines are logged while not all users
// are, shown in the list box, stored in "userlist.txt". Only the Exit
// command writes the file back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lists/list_file.h"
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

 private:
  ListFile file_;
  ListBox& list_;
  std::unique_ptr<StringList>& buffer_;
  bool loaded_ = false;      // the file was read, or was missing
  bool unreadable_ = false;  // the file existed and could not be read
};

}  // namespace horone

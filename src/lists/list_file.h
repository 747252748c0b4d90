// A line file in the program's folder ("userlist.txt", "msglist.txt",
// "keywords.txt"): read at start; the two lists are written only by the
// Exit command.
#pragma once

#include <string>
#include <vector>

#include "ports/ports.h"

namespace horone {

using StringList = std::vector<std::string>;

class ListFile {
 public:
  // What reading does with a file that exists but cannot be read.
  enum class Unreadable { Reported, Quiet };
  ListFile(Platform& platform, const char* name, Unreadable unreadable = Unreadable::Reported)
      : platform_(platform), name_(name), unreadable_(unreadable) {}
  // The entries; none when the file is missing or cannot be read. A file
  // that exists but cannot be read makes `readable` false and, unless the
  // file is quiet, is reported in a message box.
  StringList Read(bool& readable);
  // Replaces the file through a temporary one; the error "ファイル ... を
  // 作成できません" when it cannot be written.
  void Write(const StringList& entries);
  // The file's full path: its name in the program's folder.
  std::string Path() const;

 private:
  Platform& platform_;
  const char* name_;
  Unreadable unreadable_;
};

}  // namespace horone

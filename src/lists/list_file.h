// One of the two line files in the program's folder ("userlist.txt",
// "msglist.txt"): read at start, written only by the Exit command.
#pragma once

#include <string>
#include <vector>

#include "ports/ports.h"

namespace horone {

using StringList = std::vector<std::string>;

class ListFile {
 public:
  ListFile(Platform& platform, const char* name) : platform_(platform), name_(name) {}
  // The entries; none when the file is missing or cannot be read. A file
  // that exists but cannot be read is reported in a message box and makes
  // `readable` false.
  StringList Read(bool& readable);
  // Replaces the file through a temporary one; the error "ファイル ... を
  // 作成できません" when it cannot be written.
  void Write(const StringList& entries);

 private:
  std::string Path() const;
  Platform& platform_;
  const char* name_;
};

}  // namespace horone

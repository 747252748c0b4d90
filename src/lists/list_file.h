// A line file in the program's folder ("userlist.txt", "msglist.txt",
// "keywords.txt", "ignore-users.txt", "ignore-words.txt"): read at start;
// the watch list and the message history are written only by the Exit
// command, the keywords and the ignore lists once changed, when their
// window closes and at close. A file that exists but cannot be read at start is never
// replaced in that run (it may hold entries the run never saw): what the
// run has for it is written beside it, to the same name with ".new".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/ports.h"

namespace horone {

using StringList = std::vector<std::string>;

// A list written beside its stored file: both paths as shown to the user.
struct SetAside {
  std::string path;    // the file that could not be read
  std::string beside;  // the file written instead
};

// The one box's text that says where lists went: a line per file.
std::string SetAsideMessage(const std::vector<SetAside>& files);

class ListFile {
 public:
  // What reading does with a file that exists but cannot be read.
  enum class Unreadable { Reported, Quiet };
  ListFile(Platform& platform, const char* name, Unreadable unreadable = Unreadable::Reported)
      : platform_(platform), name_(name), unreadable_(unreadable) {}
  // The entries; none when the file is missing or cannot be read. A file
  // that exists but cannot be read makes `readable` false and, unless the
  // file is quiet, is reported at once (ReportUnreadable).
  StringList Read(bool& readable);
  // The error box "ファイル ... は開けません" with the file's path.
  void ReportUnreadable() const;
  // Replaces the file through a temporary one; the error "ファイル ... を
  // 作成できません" when it cannot be written.
  void Write(const StringList& entries);
  // Writes the entries to the file's name with ".new" beside it, in the same
  // way (the same format, through a temporary file); the error "ファイル
  // ....new を作成できません" when that cannot be written either.
  SetAside WriteBeside(const StringList& entries);
  // Writes the entries where they belong: into the file if it was read at
  // start, else beside it when there are any (returned then).
  std::optional<SetAside> Save(const StringList& entries, bool readAtStart);
  // The file's full path: its name in the program's folder.
  std::string Path() const;

 private:
  Platform& platform_;
  const char* name_;
  Unreadable unreadable_;
};

}  // namespace horone

// Reading and writing the line files in the program's folder.
#include "lists/list_file.h"

#include "base/error.h"
#include "base/line_file.h"
#include "base/path.h"
#include "base/text.h"

namespace horone {

std::string ListFile::Path() const { return FolderOf(platform_.files.ExecutablePath()) + name_; }

StringList ListFile::Read(bool& readable) {
  const std::string path = Path();
  const FileContents file = platform_.files.Read(path);
  readable = file.status != ReadStatus::Unreadable;
  if (file.status == ReadStatus::Unreadable && unreadable_ == Unreadable::Reported) {
    platform_.dialogs.ShowMessage(Format1("ファイル %s は開けません", platform_.locale.PathForDisplay(path)));
  }
  return file.status == ReadStatus::Ok ? SplitLines(file.bytes) : StringList{};
}

void ListFile::Write(const StringList& entries) {
  const std::string path = Path();
  if (!platform_.files.WriteReplacing(path, JoinLines(entries))) {
    throw UserError(Format1("ファイル %s を作成できません", platform_.locale.PathForDisplay(path)));
  }
}

}  // namespace horone

// Reading and writing the line files in the program's folder.
#include "lists/list_file.h"

#include "base/error.h"
#include "base/line_file.h"
#include "base/path.h"
#include "base/text.h"

namespace horone {

std::string ListFile::Path() const { return FolderOf(platform_.files.ExecutablePath()) + name_; }

std::string SetAsideMessage(const std::vector<SetAside>& files) {
  std::string text;
  for (const SetAside& f : files) {
    if (!text.empty()) text += "\r\n";
    text += "ファイル " + f.path + " は起動時に開けなかったため書き換えず、今回の内容を " + f.beside +
            " に保存しました";
  }
  return text;
}

StringList ListFile::Read(bool& readable) {
  const std::string path = Path();
  const FileContents file = platform_.files.Read(path);
  readable = file.status != ReadStatus::Unreadable;
  if (file.status == ReadStatus::Unreadable && unreadable_ == Unreadable::Reported) ReportUnreadable();
  return file.status == ReadStatus::Ok ? SplitLines(file.bytes) : StringList{};
}

void ListFile::ReportUnreadable() const {
  platform_.dialogs.ShowError(Format1("ファイル %s は開けません", platform_.locale.PathForDisplay(Path())));
}

void ListFile::Write(const StringList& entries) {
  const std::string path = Path();
  if (!platform_.files.WriteReplacing(path, JoinLines(entries))) {
    throw UserError(Format1("ファイル %s を作成できません", platform_.locale.PathForDisplay(path)));
  }
}

std::optional<SetAside> ListFile::Save(const StringList& entries, bool readAtStart) {
  if (readAtStart) {
    Write(entries);
    return std::nullopt;
  }
  // The stored file may hold entries this run never saw: it stays as it is.
  if (entries.empty()) return std::nullopt;
  return WriteBeside(entries);
}

SetAside ListFile::WriteBeside(const StringList& entries) {
  const std::string beside = Path() + ".new";
  if (!platform_.files.WriteReplacing(beside, JoinLines(entries))) {
    throw UserError(Format1("ファイル %s を作成できません", platform_.locale.PathForDisplay(beside)));
  }
  return {platform_.locale.PathForDisplay(Path()), platform_.locale.PathForDisplay(beside)};
}

}  // namespace horone

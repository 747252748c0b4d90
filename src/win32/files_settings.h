// The program's files (read whole, replaced whole, appended a row at a
// time) and the settings file.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ports/ports.h"
#include "win32/handles.h"

namespace horone::win32 {

class ProfileSettings : public SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& path, std::string_view section, std::string_view key) override;
  bool Write(const std::string& path, std::string_view section, std::string_view key,
             std::string_view value) override;
};

class Files : public ProgramFiles {
 public:
  std::string ExecutablePath() override;
  FileContents Read(const std::string& path) override;
  bool WriteReplacing(const std::string& path, const std::string& bytes) override;
  // The file of the last append stays open (a day's log gets a row at a
  // time), until an append goes to another file or one fails.
  bool Append(const std::string& path, std::string_view bytes) override;
  std::vector<FolderEntry> ListFolder(const std::string& folder) override;
  // Shared with the appends (today's file), so both go on at once.
  std::unique_ptr<FileReading> OpenForReading(const std::string& path) override;

 private:
  void CloseAppendFile();
  std::string appendPath_;
  OwnedFile appendFile_;
};

}  // namespace horone::win32

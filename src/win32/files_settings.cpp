#include "win32/files_settings.h"

#include <algorithm>
#include <vector>

#include "win32/text_win32.h"

namespace horone::win32 {

std::optional<std::string> ProfileSettings::Read(const std::string& path, std::string_view section,
                                                 std::string_view key) {
  // A default that no stored value can be tells a missing key from an empty one.
  static constexpr wchar_t kMissing[] = L"\x1\x2missing\x2\x1";
  const std::wstring file = FromUtf8(path), sec = Widen(section), k = Widen(key);
  std::vector<wchar_t> buf(256);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(sec.c_str(), k.c_str(), kMissing, buf.data(),
                                             static_cast<DWORD>(buf.size()), file.c_str());
    if (n + 1 < buf.size() || buf.size() >= (1u << 20)) {
      const std::wstring value(buf.data(), n);
      if (value == kMissing) return std::nullopt;
      return Narrow(value);
    }
    buf.resize(buf.size() * 4);
  }
}

bool ProfileSettings::Write(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view value) {
  return WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                    FromUtf8(path).c_str()) != 0;
}

std::string Files::ExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n < buf.size()) return ToUtf8(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

FileContents Files::Read(const std::string& path) {
  // Closed on every way out, an append that runs out of memory included.
  OwnedFile f(CreateFileW(FromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) {
    const DWORD err = GetLastError();
    const bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    return {missing ? ReadStatus::Missing : ReadStatus::Unreadable, {}};
  }
  FileContents out{ReadStatus::Ok, {}};
  char chunk[65536];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(f.Get(), chunk, sizeof chunk, &got, nullptr)) {
      out = {ReadStatus::Unreadable, {}};
      break;
    }
    if (got == 0) break;
    out.bytes.append(chunk, got);
  }
  return out;
}

bool Files::WriteReplacing(const std::string& path, const std::string& bytes) {
  const std::wstring target = FromUtf8(path);
  const std::wstring temp = target + L".tmp";
  OwnedFile f(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD wrote = 0;
    ok = WriteFile(f.Get(), bytes.data() + done, part, &wrote, nullptr) && wrote == part;
    done += wrote;
  }
  ok = ok && FlushFileBuffers(f.Get());
  f.Reset();  // closed before it replaces the old file
  // The old file is replaced only by a completely written new one.
  ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

namespace {

OwnedFile OpenForAppend(const std::wstring& path) {
  // FILE_APPEND_DATA alone: every write goes to the end of the file. Others
  // may read the log while it grows, and even delete or rename it.
  return OwnedFile(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Creates the folders of `folder` that are missing, from the top down.
bool MakeFolders(const std::wstring& folder) {
  size_t from = 0;
  if (folder.rfind(L"\\\\", 0) == 0) {  // \\server\share: both stand
    from = folder.find_first_of(L"\\/", 2);
    if (from != std::wstring::npos) from = folder.find_first_of(L"\\/", from + 1);
    if (from == std::wstring::npos) return false;
  }
  for (size_t at = folder.find_first_of(L"\\/", from + 1);; at = folder.find_first_of(L"\\/", at + 1)) {
    const std::wstring part = folder.substr(0, at);
    // "C:" and the root stand already.
    if (!part.empty() && part.back() != L':' && !CreateDirectoryW(part.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
    if (at == std::wstring::npos) return true;
  }
}

}  // namespace

void Files::CloseAppendFile() {
  appendFile_.Reset();
  appendPath_.clear();
}

bool Files::Append(const std::string& path, std::string_view bytes) {
  if (!appendFile_ || path != appendPath_) {
    CloseAppendFile();
    const std::wstring file = FromUtf8(path);
    OwnedFile h = OpenForAppend(file);
    if (!h && GetLastError() == ERROR_PATH_NOT_FOUND) {
      const size_t sep = file.find_last_of(L"\\/");
      if (sep != std::wstring::npos && sep > 0 && MakeFolders(file.substr(0, sep))) h = OpenForAppend(file);
    }
    if (!h) return false;
    appendPath_ = path;
    appendFile_ = std::move(h);
  }
  // One WriteFile, straight to the system: nothing is kept back in the
  // program, so a killed program loses no row. (No FlushFileBuffers: a
  // disk sync per row would cost milliseconds, and the system writes its
  // cache out even when the program is killed.)
  DWORD wrote = 0;
  const auto size = static_cast<DWORD>(std::min<size_t>(bytes.size(), MAXDWORD));
  if (!WriteFile(appendFile_.Get(), bytes.data(), size, &wrote, nullptr) || wrote != bytes.size()) {
    CloseAppendFile();  // the next row opens the file again
    return false;
  }
  return true;
}

std::vector<FolderEntry> Files::ListFolder(const std::string& folder) {
  std::wstring pattern = FromUtf8(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  std::vector<FolderEntry> out;
  WIN32_FIND_DATAW found;
  OwnedFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  if (!find) return out;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    out.push_back({ToUtf8(found.cFileName), (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow});
  } while (FindNextFileW(find.Get(), &found));
  return out;
}

namespace {

class WindowsReading : public FileReading {
 public:
  explicit WindowsReading(OwnedFile file) : file_(std::move(file)) {}
  std::optional<std::size_t> Read(char* into, std::size_t n) override {
    DWORD got = 0;
    if (!ReadFile(file_.Get(), into, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, nullptr)) {
      return std::nullopt;
    }
    return got;
  }

 private:
  OwnedFile file_;
};

}  // namespace

std::unique_ptr<FileReading> Files::OpenForReading(const std::string& path) {
  OwnedFile f(CreateFileW(FromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!f) return nullptr;
  return std::make_unique<WindowsReading>(std::move(f));
}

}  // namespace horone::win32

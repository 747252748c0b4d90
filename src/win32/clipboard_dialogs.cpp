#include "win32/clipboard_dialogs.h"

#include <commdlg.h>
#include <mmsystem.h>

#include <cstring>
#include <optional>

#include "base/error.h"
#include "win32/handles.h"
#include "win32/text_win32.h"

namespace horone::win32 {

void SystemClipboard::SetText(const std::string& text) {
  // Another program may hold the clipboard for a moment (a clipboard
  // manager, or a program that looks at it again and again); one that keeps
  // it for half a second is reported.
  // Open until this returns, however it returns.
  std::optional<OpenedClipboard> clipboard;
  for (int attempt = 0; attempt < 25; ++attempt) {
    clipboard.emplace(owner_);
    if (clipboard->Opened()) break;
    clipboard.reset();
    ::Sleep(20);
  }
  if (!clipboard) throw UserError("クリップボードを開くことができません");
  EmptyClipboard();
  auto put = [](UINT format, const void* data, size_t bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!mem) return;
    if (void* p = GlobalLock(mem)) {
      memcpy(p, data, bytes);
      GlobalUnlock(mem);
      if (SetClipboardData(format, mem)) return;  // the clipboard owns it now
    }
    GlobalFree(mem);
  };
  // The text as code page 932 bytes, and as UTF-16 so that it pastes right
  // into any program whatever its code page.
  put(CF_TEXT, text.c_str(), text.size() + 1);
  const std::wstring wide = Widen(text);
  put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

namespace {
// The end of a window's owner chain (GetAncestor's GA_ROOTOWNER follows
// GetParent, which gives only a pop-up's owner).
HWND RootOwner(HWND h) {
  while (HWND owner = GetWindow(h, GW_OWNER)) h = owner;
  return h;
}
}  // namespace

HWND MessageBoxes::Owner() const {
  // The thread's active window, when it is one of the program's: a box in
  // front of the main window, or the main window.
  HWND active = GetActiveWindow();
  if (active && owner_ && IsWindowVisible(active) && IsWindowEnabled(active) && RootOwner(active) == RootOwner(owner_)) {
    return active;
  }
  return owner_;
}

void MessageBoxes::ShowMessage(const std::string& text) {
  MessageBoxW(Owner(), Widen(text).c_str(), kProgramTitle, MB_OK);
}

void MessageBoxes::ShowError(const std::string& text) {
  MessageBoxW(Owner(), Widen(text).c_str(), kProgramTitle, MB_OK | MB_ICONERROR);
}

void MessageBoxes::PlayNotificationSound() {
  // The sound the user chose for notifications; where none is set, the
  // information sound.
  if (!PlaySoundW(L"SystemNotification", nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT)) {
    MessageBeep(MB_ICONINFORMATION);
  }
}

std::optional<std::string> MessageBoxes::AskSaveFile(const SaveFileQuestion& question) {
  const std::wstring title = Widen(question.title);
  const std::wstring extension = Widen(question.extension);
  // Pairs of description and pattern, each ended by NUL, the list by another.
  std::wstring filter = Widen(question.typeName) + L" (*." + extension + L")";
  filter += L'\0';
  filter += L"*." + extension;
  filter += L'\0';
  filter += L"すべてのファイル (*.*)";
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  std::wstring file = Widen(question.fileName);
  file.resize(32768, L'\0');  // room for any path the dialog can give

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Owner();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = extension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // False also when the dialog could not be shown (CommDlgExtendedError);
  // either way nothing is saved.
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;
  return ToUtf8(file.c_str());
}

}  // namespace horone::win32

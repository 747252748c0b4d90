// The clipboard and the program's boxes: messages, errors, the save dialog,
// the notification sound.
#pragma once

#include <windows.h>

#include <string>

#include "app/version.h"
#include "ports/ports.h"

namespace horone::win32 {

class SystemClipboard : public Clipboard {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  void SetText(const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

// The title of the program's boxes, and of its application window: the
// program's name (app/version.h).
inline constexpr wchar_t kProgramTitle[] = L"" HORONE_NAME;

// The boxes are owned by the program's window in front (a box over the
// main window, or the main window), so that the focus goes back to where
// it was when they close; by the main window while none is active.
class MessageBoxes : public Dialogs {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> AskSaveFile(const SaveFileQuestion& question) override;
  void PlayNotificationSound() override;

 private:
  HWND Owner() const;
  HWND owner_ = nullptr;
};

}  // namespace horone::win32

// The game's windows as ホロネ reads and drives them (the GameDesktop port),
// and SendWaiting, the one way ホロネ waits on another program's window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ports/ports.h"

namespace horone::win32 {

// Every message that ホロネ sends to another program's window and waits for
// goes through here: at most 5 s, and at once for a window that has stopped
// responding, so a hung game cannot freeze ホロネ (its chat log lives only in
// memory). SMTO_NORMAL keeps handling the messages that other programs send
// to our windows while we wait, so chat lines still arrive. Returns false
// when the call gave up; the result is then 0.
bool SendWaiting(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

class Desktop : public GameDesktop {
 public:
  WindowHandle FindTopLevel(std::string_view className, std::optional<std::string_view> title) override;
  std::vector<WindowHandle> FindTopLevels(std::string_view className) override;
  WindowHandle FindChild(WindowHandle parent, std::string_view className,
                         std::optional<std::string_view> title) override;
  std::string ReadTitle(WindowHandle window) override;
  PutOutcome PutText(WindowHandle window, const std::string& text) override;
  std::optional<std::string> ReadText(WindowHandle window) override;
  void PostKey(WindowHandle window, bool down, std::uint16_t virtualKey) override;
  void SendMouseButton(WindowHandle window, bool down) override;
  int ListCount(WindowHandle list) override;
  int ListSelect(WindowHandle list, int index) override;
  std::string ListItemText(WindowHandle list, int index) override;
};

}  // namespace horone::win32

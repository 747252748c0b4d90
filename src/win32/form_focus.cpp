// The keyboard focus of a form (given back to the control that had it,
// else to the first of the tab order) and its attention request (the
// taskbar button's flash while behind).
#include "win32/form_window.h"

#include "win32/control_view.h"
#include "win32/messages.h"

namespace horone::win32 {

void FormWindow::FlashIfBehind() {
  if (flashing_) return;  // flashing already, until the program comes forward
  DWORD pid = 0;
  if (HWND front = GetForegroundWindow()) GetWindowThreadProcessId(front, &pid);
  if (pid == GetCurrentProcessId()) return;
  FLASHWINFO flash = {sizeof flash, TaskbarWindow(), FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
  FlashWindowEx(&flash);
  flashing_ = true;
}

void FormWindow::StopFlashing() {
  // The system stops a flash of FLASHW_TIMERNOFG itself when the window
  // comes forward; said once more, so that a desktop that only shows the
  // request (an X window manager's "demands attention" under Wine) ends it too.
  if (!flashing_) return;
  flashing_ = false;
  FLASHWINFO flash = {sizeof flash, TaskbarWindow(), FLASHW_STOP, 0, 0};
  FlashWindowEx(&flash);
}

void FormWindow::RestoreFocus() {
  HWND target = focused_;
  if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target)) {
    target = FirstControl();
  }
  if (target && GetFocus() != target) SetFocus(target);
}

HWND FormWindow::FirstControl() const {
  // The first control of the tab order that is shown, enabled and a tab
  // stop (the panels and group boxes are containers: searched inside).
  HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  return first && first != hwnd_ && IsChild(hwnd_, first) ? first : nullptr;
}

void FormWindow::FocusFirstControl() {
  HWND first = FirstControl();
  if (!first) return;
  SetFocus(first);
  // A text field's text is selected, to be typed over.
  auto it = controls_.find(first);
  if (it != controls_.end() && it->second->Model().GetKind() == Kind::Edit) EditSelectAll(first);
}

}  // namespace horone::win32

// The application's window, as the class library's (VCL's TApplication)
// has one: a top-level window titled with the application's title
// ("ホロネ"), of no size, that owns the main window. So it carries the
// taskbar button and Alt+Tab's entry, while the main window keeps its own
// caption ("ホロネ v1.01"). Minimising the main window minimises this one
// and hides the main window with the boxes it owns; restoring this one (a
// click on the taskbar button) shows them again. Activated itself (the
// taskbar, Alt+Tab), it hands the activation on to the main window, or to
// the box in front of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ports/ports.h"

namespace horone::win32 {

class ApplicationWindow {
 public:
  // Its errors (none expected) go to `errorBox`.
  ApplicationWindow(HINSTANCE instance, const std::wstring& title, HICON icon, HICON smallIcon, Dialogs& errorBox);
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // The main window, created with Hwnd() as its owner; its close request
  // goes there (the taskbar button's "close").
  void SetMainWindow(HWND main) { main_ = main; }
  // Shown with the main window, before it.
  void Show();
  void Minimize();
  void Restore();

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // The windows it owns (directly or not) that are shown, front first.
  std::vector<HWND> OwnedShown() const;
  // Activates the window in front of those it owns, when it is active itself.
  void HandOnActivation();

  Dialogs& errorBox_;
  HWND hwnd_ = nullptr;
  HWND main_ = nullptr;
  std::vector<HWND> hidden_;  // hidden by Minimize, shown again by Restore
};

}  // namespace horone::win32

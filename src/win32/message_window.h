// A message-only window through which a worker thread hands work back to the
// user-interface thread: the worker posts `message` to it, and the window
// runs the handler there, under the backstop. Owned: destroyed with it.
#pragma once

#include <windows.h>

#include <functional>

#include "ports/ports.h"

namespace horone::win32 {

class MessageWindow {
 public:
  // Made on the user-interface thread; null (operator bool false) when the
  // window could not be made. `className` is registered on first use.
  MessageWindow(HINSTANCE instance, const wchar_t* className, UINT message, Dialogs& errorBox,
                std::function<void()> onMessage);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Get() const { return hwnd_; }
  explicit operator bool() const { return hwnd_ != nullptr; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

  UINT message_;
  Dialogs& errorBox_;
  std::function<void()> onMessage_;
  HWND hwnd_ = nullptr;
};

}  // namespace horone::win32

#include "win32/message_window.h"

#include <utility>

#include "win32/guarded.h"

namespace horone::win32 {

MessageWindow::MessageWindow(HINSTANCE instance, const wchar_t* className, UINT message, Dialogs& errorBox,
                             std::function<void()> onMessage)
    : message_(message), errorBox_(errorBox), onMessage_(std::move(onMessage)) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.lpszClassName = className;
  RegisterClassExW(&wc);  // fails harmlessly once the class is there
  hwnd_ = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

MessageWindow::~MessageWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK MessageWindow::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (self && msg == self->message_) {
    return Backstop(self->errorBox_, [self] {
      self->onMessage_();
      return LRESULT{0};
    });
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace horone::win32

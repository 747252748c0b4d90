#include "win32/subclass.h"

#include <unordered_map>

#include "win32/guarded.h"

namespace horone::win32 {

namespace {

// The procedure each subclassed window had before, and its target.
struct Subclassed {
  MessageTarget* target;
  WNDPROC original;
};

std::unordered_map<HWND, Subclassed>& SubclassedWindows() {
  static std::unordered_map<HWND, Subclassed> windows;
  return windows;
}

// The procedure that handles a window's messages below the view's own.
WNDPROC OriginalProc(HWND h) {
  const auto& windows = SubclassedWindows();
  if (auto it = windows.find(h); it != windows.end()) return it->second.original;
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
}

LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto& windows = SubclassedWindows();
  auto found = windows.find(h);
  if (found == windows.end()) return DefWindowProcW(h, msg, wp, lp);
  const Subclassed sub = found->second;  // a copy: handlers may subclass more windows
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub.original));
    windows.erase(found);
    sub.target->OnDestroyed(h);
    return CallWindowProcW(sub.original, h, msg, wp, lp);
  }
  return Backstop(sub.target->ErrorBox(), [&] {
    LRESULT result = 0;
    if (sub.target->OnMessage(h, msg, wp, lp, result)) return result;
    return CallWindowProcW(sub.original, h, msg, wp, lp);
  });
}

}  // namespace

void Subclass(HWND h, MessageTarget& target) {
  auto& windows = SubclassedWindows();
  if (windows.count(h)) return;
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
  windows[h] = {&target, original};
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
}

LRESULT Direct(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return CallWindowProcW(OriginalProc(h), h, msg, wp, lp); }

}  // namespace horone::win32

// Real input through the X server with xdotool, and the icon of a message
// box. See win32_test_support.h.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32_test_support.h"

namespace wintest {

namespace {

constexpr DWORD kXdotoolTimeoutMs = 60000;

std::string number(long v) { return std::to_string(v); }

}  // namespace

bool xdotool(const std::vector<std::string>& args) {
  // "exec" keeps the script's exit status xdotool's own.
  const auto status = runUnixShell("exec xdotool \"$@\"", args, kXdotoolTimeoutMs);
  return status && *status == 0;
}

bool realInputAvailable() {
  static const bool available = [] {
    const auto status = runUnixShell("command -v xdotool >/dev/null && test -n \"$DISPLAY\" && xdotool getmouselocation",
                                     {}, kXdotoolTimeoutMs);
    return status && *status == 0;
  }();
  return available;
}

bool realMouseMove(POINT p) { return xdotool({"mousemove", number(p.x), number(p.y)}); }

bool realClick(POINT p, int button, const std::vector<std::string>& modifiers) {
  std::vector<std::string> args = {"mousemove", number(p.x), number(p.y), "sleep", "0.2"};
  for (const auto& m : modifiers) args.insert(args.end(), {"keydown", m});
  args.insert(args.end(), {"click", number(button)});
  for (const auto& m : modifiers) args.insert(args.end(), {"keyup", m});
  return xdotool(args);
}

bool realDrag(POINT from, POINT to, int steps) {
  // Small pauses between the events, so that each move is its own event
  // and the control sees the button held while the pointer moves.
  std::vector<std::string> args = {"mousemove", number(from.x), number(from.y), "sleep", "0.2", "mousedown", "1",
                                   "sleep", "0.2"};
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const long x = from.x + (to.x - from.x) * i / steps;
    const long y = from.y + (to.y - from.y) * i / steps;
    args.insert(args.end(), {"mousemove", number(x), number(y), "sleep", "0.05"});
  }
  args.insert(args.end(), {"sleep", "0.2", "mouseup", "1"});
  return xdotool(args);
}

bool realKey(const std::string& chord) { return xdotool({"key", "--clearmodifiers", chord}); }

POINT screenPointOf(HWND window, const RECT& r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!ClientToScreen(window, &p)) throwLastError("ClientToScreen");
  return p;
}

POINT screenCenterOf(HWND window) { return screenPointOf(window, clientRect(window)); }

namespace {
HWND iconStatic(HWND box) {
  for (HWND h : childWindows(box, WC_STATICW)) {
    if ((GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return h;
  }
  return nullptr;
}
}  // namespace

HICON messageBoxIcon(HWND box) {
  HWND h = iconStatic(box);
  if (!h || !IsWindowVisible(h)) return nullptr;
  return reinterpret_cast<HICON>(sendMessage(h, STM_GETICON, 0, 0));
}

RECT messageBoxIconRect(HWND box) {
  HWND h = iconStatic(box);
  if (!h || !IsWindowVisible(h) || !messageBoxIcon(box)) return RECT{};
  return clientRectOnScreen(h);
}

}  // namespace wintest

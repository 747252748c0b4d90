#include "win32/game_desktop.h"

#include <algorithm>

#include "win32/text_win32.h"

namespace horone::win32 {

namespace {
constexpr UINT kSendTimeoutMs = 5000;
// How long a chat line's text is waited for: as long as a busy game may
// plausibly take, never on the user-interface thread.
constexpr UINT kPutTextTimeoutMs = 60000;

HWND H(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle W(HWND h) { return reinterpret_cast<WindowHandle>(h); }
}  // namespace

bool SendWaiting(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR r = 0;
  const bool ok = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                      kSendTimeoutMs, &r) != 0;
  if (result) *result = ok ? static_cast<LRESULT>(r) : 0;
  return ok;
}

WindowHandle Desktop::FindTopLevel(std::string_view className, std::optional<std::string_view> title) {
  const std::wstring cls = Widen(className);
  const std::wstring t = title ? Widen(*title) : std::wstring();
  // Only the game's windows: ホロネ's own message boxes and its save dialog
  // are dialogs too, and one that is open is usually the first on the desktop.
  HWND found = nullptr;
  while ((found = FindWindowExW(nullptr, found, cls.c_str(), title ? t.c_str() : nullptr)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(found, &pid);
    if (pid != GetCurrentProcessId()) break;
  }
  return W(found);
}

std::vector<WindowHandle> Desktop::FindTopLevels(std::string_view className) {
  const std::wstring cls = Widen(className);
  std::vector<WindowHandle> found;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, cls.c_str(), nullptr)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId()) found.push_back(W(w));
  }
  return found;
}

WindowHandle Desktop::FindChild(WindowHandle parent, std::string_view className,
                                std::optional<std::string_view> title) {
  const std::wstring cls = Widen(className);
  const std::wstring t = title ? Widen(*title) : std::wstring();
  return W(FindWindowExW(H(parent), nullptr, cls.c_str(), title ? t.c_str() : nullptr));
}

std::string Desktop::ReadTitle(WindowHandle window) {
  if (!window) return {};
  // The caption as the system keeps it, read without sending the window
  // anything: for another program's window GetWindowText reads the stored
  // caption too, and InternalGetWindowText never sends WM_GETTEXT at all. A
  // busy or hung game thus gives its title at once, and no chat line waits
  // on it (nor can a delivery arrive inside the read).
  wchar_t buf[64] = {};
  const int n = InternalGetWindowText(H(window), buf, static_cast<int>(std::size(buf)));
  if (n <= 0) return {};
  std::string title = Narrow(std::wstring_view(buf, std::min<size_t>(static_cast<size_t>(n), std::size(buf) - 1)));
  if (title.size() > 63) title.resize(63);  // what a 64-byte buffer holds
  return title;
}

GameDesktop::PutOutcome Desktop::PutText(WindowHandle window, const std::string& text) {
  if (!IsWindow(H(window))) return PutOutcome::Gone;
  const std::wstring w = Widen(text);
  DWORD_PTR r = 0;
  // No SMTO_ABORTIFHUNG: a game that has been busy for a few seconds is
  // waited for all the same (this runs on the courier's thread), up to the
  // limit. A window destroyed meanwhile ends the wait at once.
  const bool answered = SendMessageTimeoutW(H(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()),
                                            SMTO_NORMAL, kPutTextTimeoutMs, &r) != 0;
  // A window destroyed with the message still waiting answers it with 0
  // without having seen it: gone, not taken.
  if (!IsWindow(H(window))) return PutOutcome::Gone;
  return answered ? PutOutcome::Taken : PutOutcome::NotTaken;
}

std::optional<std::string> Desktop::ReadText(WindowHandle window) {
  LRESULT len = 0;
  if (!SendWaiting(H(window), WM_GETTEXTLENGTH, 0, 0, &len) || len < 0 || len > 1 << 20) return std::nullopt;
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = 0;
  if (!SendWaiting(H(window), WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), &got)) return std::nullopt;
  buf.resize(std::min(static_cast<size_t>(std::max<LRESULT>(got, 0)), static_cast<size_t>(len)));
  return Narrow(buf);
}

void Desktop::PostKey(WindowHandle window, bool down, std::uint16_t virtualKey) {
  PostMessageW(H(window), down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0);
}

void Desktop::SendMouseButton(WindowHandle window, bool down) {
  SendWaiting(H(window), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, 0);
}

int Desktop::ListCount(WindowHandle list) {
  LRESULT n = 0;
  SendWaiting(H(list), LB_GETCOUNT, 0, 0, &n);
  return n > 0 ? static_cast<int>(n) : 0;
}

int Desktop::ListSelect(WindowHandle list, int index) {
  LRESULT r = LB_ERR;
  if (!SendWaiting(H(list), LB_SETCURSEL, static_cast<WPARAM>(index), 0, &r)) return LB_ERR;
  return static_cast<int>(r);
}

// Toward the game's windows the W forms only, also when the game is an ANSI
// program: the system converts between UTF-16 and the game's code page in
// the game's own process, so the game gets and gives exactly its code page
// 932 bytes whatever ホロネ's code page is. An A call would convert with
// ホロネ's code page instead (wrong on a system whose code page is not 932).
std::string Desktop::ListItemText(WindowHandle list, int index) {
  // The W forms: under Wine the A form of LB_GETTEXT across processes
  // returns only the first character. The length is asked first, so the
  // buffer always holds the whole item. An ANSI list box answers
  // LB_GETTEXTLEN with the length of its text in bytes, more than the UTF-16
  // length: the text is what LB_GETTEXT says it gave.
  LRESULT len = 0;
  if (!SendWaiting(H(list), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0, &len) || len <= 0) return {};
  if (len > 1 << 20) return {};
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = 0;
  if (!SendWaiting(H(list), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()), &got) ||
      got <= 0) {
    return {};
  }
  buf.resize(std::min(static_cast<size_t>(got), static_cast<size_t>(len)));
  return Narrow(buf);
}

}  // namespace horone::win32

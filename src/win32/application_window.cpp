#include "win32/application_window.h"

#include "base/error.h"
#include "win32/guarded.h"

namespace horone::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TApplication";
// Posted to itself when it has been activated: the hand-on to the window
// in front comes once the activation has settled.
constexpr UINT kHandOn = WM_APP + 1;

}  // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance, const std::wstring& title, HICON icon, HICON smallIcon,
                                     Dialogs& errorBox)
    : errorBox_(errorBox) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hIconSm = smallIcon;
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  // A pop-up with a caption, a system menu and a minimise box, of no size:
  // the taskbar button's window (a pop-up is not made any bigger than asked).
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  hwnd_ = CreateWindowExW(0, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                          x, y, 0, 0, nullptr, nullptr, instance, this);
  if (!hwnd_) throw UserError("ウィンドウを作成できません");
  // Its system menu, as the taskbar button shows it: no size, no move.
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  }
}

ApplicationWindow::~ApplicationWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void ApplicationWindow::Show() { ShowWindow(hwnd_, SW_SHOWNOACTIVATE); }

namespace {

struct OwnedWalk {
  HWND owner;
  std::vector<HWND> found;
};

// The end of the owner chain. (Not GetAncestor's GA_ROOTOWNER: that walks
// GetParent, which gives the owner of a pop-up only, and the forms are not
// pop-ups.)
HWND RootOwner(HWND h) {
  while (HWND owner = GetWindow(h, GW_OWNER)) h = owner;
  return h;
}

BOOL CALLBACK CollectOwned(HWND h, LPARAM lp) {
  auto& walk = *reinterpret_cast<OwnedWalk*>(lp);
  if (h != walk.owner && IsWindowVisible(h) && RootOwner(h) == walk.owner) walk.found.push_back(h);
  return TRUE;
}

}  // namespace

std::vector<HWND> ApplicationWindow::OwnedShown() const {
  // The thread's top-level windows come in z-order, front first.
  OwnedWalk walk{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

void ApplicationWindow::Minimize() {
  if (IsIconic(hwnd_)) return;
  std::vector<HWND> shown = OwnedShown();
  // Hidden back to front, so that none of them is activated on the way.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) ShowWindow(*it, SW_HIDE);
  hidden_.insert(hidden_.end(), shown.begin(), shown.end());
  ShowWindow(hwnd_, SW_MINIMIZE);
}

void ApplicationWindow::Restore() {
  std::vector<HWND> hidden = std::move(hidden_);
  hidden_.clear();
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) {
    if (IsWindow(*it)) ShowWindow(*it, SW_SHOWNA);
  }
  HandOnActivation();
}

void ApplicationWindow::HandOnActivation() {
  if (GetActiveWindow() != hwnd_ || IsIconic(hwnd_)) return;
  // The window in front of those it owns that takes input: a box over the
  // main window (the main window is disabled under a modal one), else the
  // main window.
  for (HWND h : OwnedShown()) {
    if (IsWindowEnabled(h)) {
      SetActiveWindow(h);
      return;
    }
  }
}

LRESULT CALLBACK ApplicationWindow::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    reinterpret_cast<ApplicationWindow*>(cs->lpCreateParams)->hwnd_ = h;
  }
  auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return DefWindowProcW(h, msg, wp, lp);
  return Backstop(self->errorBox_, [&] { return self->Handle(msg, wp, lp); });
}

LRESULT ApplicationWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
          return 0;
        default:
          break;
      }
      break;
    case WM_ACTIVATE:
      // Not the focus of its own (DefWindowProc's): the window in front
      // gets the activation, once this one has it.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) PostMessageW(hwnd_, kHandOn, 0, 0);
      return 0;
    case WM_SETFOCUS:
      PostMessageW(hwnd_, kHandOn, 0, 0);
      return 0;
    case WM_SIZE:
      // Restored otherwise than by its system command (ShowWindow).
      if (wp == SIZE_RESTORED && !hidden_.empty()) Restore();
      return 0;
    case kHandOn:
      HandOnActivation();
      return 0;
    case WM_CLOSE:
      if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace horone::win32

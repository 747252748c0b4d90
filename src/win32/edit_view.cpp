#include "win32/edit_view.h"

#include <string>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

namespace {

constexpr wchar_t kEditClass[] = L"TEdit";
WNDPROC g_editProc = nullptr;

// The system's edit procedure under the class name "TEdit": nothing of the
// program runs here (the view's own procedure, in front, ends in the
// backstop).
LRESULT CALLBACK TEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(g_editProc, h, msg, wp, lp);
}

}  // namespace

void RegisterEditClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  GetClassInfoExW(nullptr, L"Edit", &wc);
  g_editProc = wc.lpfnWndProc;
  wc.lpfnWndProc = TEditProc;
  wc.hInstance = instance;
  wc.lpszClassName = kEditClass;
  RegisterClassExW(&wc);
}

bool OneLineFieldKeys(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_GETDLGCODE && lp && reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN) {
    result = Direct(h, msg, wp, lp) | DLGC_WANTALLKEYS;  // Tab still moves on
    return true;
  }
  // No beep for Enter in a one-line field, with Alt held neither (the system
  // character is not looked up as a menu access key).
  if ((msg == WM_CHAR || msg == WM_SYSCHAR) && wp == VK_RETURN) {
    result = 0;
    return true;
  }
  return false;
}

CreateArgs EditView::Args() const {
  return {kEditClass, static_cast<DWORD>(ES_AUTOHSCROLL | (edit_.ReadOnly() ? ES_READONLY : 0)),
          static_cast<DWORD>(edit_.Border() ? WS_EX_CLIENTEDGE : 0)};
}

void EditView::OnCommand(int code) {
  if (code != EN_CHANGE) return;
  std::string text = Narrow(TextOf(hwnd_));
  window_.RunBatched([this, &text] { edit_.PlatformTextChanged(std::move(text)); });
}

bool EditView::OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (edit_.ReadOnly()) return false;
  if (OneLineFieldKeys(h, msg, wp, lp, result)) return true;
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {  // SYS: released with Alt still held
    const KeyEvent e = KeyEventOf(wp);
    window_.Run([this, e] { edit_.UserKeyUp(e.key, e.shift); });
  }
  return false;
}

void EditView::Colour(HDC dc) const {
  if (edit_.GrayText()) SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace horone::win32

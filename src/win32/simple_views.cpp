#include "win32/simple_views.h"

#include <algorithm>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

namespace {

constexpr wchar_t kPanelClass[] = L"TPanel";

// The messages by which a container's children report to their parent.
bool IsChildReport(UINT msg) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return true;
    default:
      return false;
  }
}

LRESULT FillWithFace(HWND h, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

// Panels draw their bevel and pass their children's notifications on to the
// form, which handles every control of the window. No handler of the
// program runs here but through the form's procedure, which ends in the
// backstop (guarded.h).
LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (IsChildReport(msg) || msg == WM_CONTEXTMENU) {
    // Straight to the form's procedure: a list view asks its parent for
    // every cell it paints, and each further SendMessageW would pass the
    // thread's message hooks once more.
    HWND root = GetAncestor(h, GA_ROOT);
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(root, GWLP_WNDPROC)), root, msg, wp, lp);
  }
  switch (msg) {
    case WM_ERASEBKGND:
      return FillWithFace(h, reinterpret_cast<HDC>(wp));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // The bevels (PanelBevels): the outer one along the edge, the inner
      // one inside it, each one pixel, raised or lowered.
      const auto bevels = GetWindowLongPtrW(h, GWLP_USERDATA);
      RECT r;
      GetClientRect(h, &r);
      for (const int shift : {0, 2}) {
        const auto bevel = (bevels >> shift) & 3;
        if (bevel == 0) continue;
        DrawEdge(dc, &r, bevel == 1 ? BDR_RAISEDINNER : BDR_SUNKENINNER, BF_RECT);
        InflateRect(&r, -1, -1);
      }
      EndPaint(h, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

// A panel's bevels for PanelProc: bits 0-1 the outer one, bits 2-3 the
// inner one; 1 raised, 2 lowered.
LONG_PTR PanelBevels(const Panel& panel) {
  auto code = [](Bevel b) { return b == Bevel::Raised ? 1 : b == Bevel::Lowered ? 2 : 0; };
  return code(panel.BevelOuter()) | (code(panel.BevelInner()) << 2);
}

}  // namespace

void RegisterPanelClass(HINSTANCE instance) {
  WNDCLASSEXW panel = {};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = PanelProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

CreateArgs LabelView::Args() const { return {L"Static", SS_LEFT | SS_NOPREFIX, 0, false}; }

void LabelView::FitSize(HWND parent, int& width, int& height) const {
  if (model_.Bounds().width != 0) {
    // A label with a width and no height wraps its text within the width
    // and takes the height the text needs.
    if (model_.Bounds().height == 0) height = window_.WrappedTextHeight(parent, Widen(model_.Caption()), width);
    return;
  }
  const SIZE sz = window_.TextSize(parent, Widen(model_.Caption()));
  width = sz.cx;
  height = std::max(height, static_cast<int>(sz.cy));
}

CreateArgs ImageView::Args() const { return {L"Static", SS_ICON | SS_REALSIZECONTROL, 0, false}; }

void ImageView::Created() {
  if (window_.Icon()) SetIcon(hwnd_, window_.Icon());
  const Rect b = window_.Scaled(model_.Bounds());
  SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

CreateArgs ButtonView::Args() const {
  return {L"Button", static_cast<DWORD>(button_.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
}

void ButtonView::OnCommand(int code) {
  if (code == BN_CLICKED) window_.Run([this] { button_.UserClick(); });
}

CreateArgs CheckBoxView::Args() const { return {L"Button", BS_AUTOCHECKBOX}; }

void CheckBoxView::Created() { SetCheck(hwnd_, box_.Checked()); }

void CheckBoxView::Apply(Change what, int index) {
  if (what == Change::Checked) SetCheck(hwnd_, box_.Checked());
  else ControlView::Apply(what, index);
}

void CheckBoxView::OnCommand(int code) {
  if (code == BN_CLICKED) window_.Run([this] { box_.UserClick(); });
}

CreateArgs ProgressBarView::Args() const { return {PROGRESS_CLASSW, PBS_SMOOTH, 0, false, false}; }

void ProgressBarView::Created() {
  SendMessageW(hwnd_, PBM_SETRANGE32, 0, ProgressBar::kRange);
  SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
}

void ProgressBarView::Apply(Change what, int index) {
  if (what == Change::Position) SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
  else ControlView::Apply(what, index);
}

CreateArgs PanelView::Args() const { return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, false}; }

void PanelView::Created() { SetWindowLongPtrW(hwnd_, GWLP_USERDATA, PanelBevels(panel_)); }

CreateArgs GroupBoxView::Args() const { return {L"Button", BS_GROUPBOX, WS_EX_CONTROLPARENT, false}; }

bool GroupBoxView::OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (IsChildReport(msg)) {  // passed on, like a panel's
    result = window_.HandleFormMessage(msg, wp, lp);
    return true;
  }
  if (msg == WM_ERASEBKGND) {  // the system group box leaves its inside unpainted
    result = FillWithFace(h, reinterpret_cast<HDC>(wp));
    return true;
  }
  return false;
}

}  // namespace horone::win32

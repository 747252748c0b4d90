#include "win32/form_window.h"

#include <windowsx.h>

#include <algorithm>

#include "base/error.h"
#include "win32/control_view.h"
#include "win32/edit_view.h"
#include "win32/messages.h"
#include "win32/simple_views.h"
#include "win32/text_win32.h"

namespace horone::win32 {

void FormWindow::RegisterClasses(HINSTANCE instance) {
  RegisterEditClass(instance);
  RegisterPanelClass(instance);
}

FormWindow::FormWindow(HINSTANCE instance, Form& form, FormWindowOptions options, Dialogs& dialogs)
    : instance_(instance), form_(form), options_(std::move(options)), dialogs_(dialogs) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hIcon = options_.icon;
  wc.hIconSm = options_.smallIcon;
  wc.lpszClassName = options_.className;
  RegisterClassExW(&wc);

  // The layout is made for 96 pixels per inch; the window's own DPI scales it.
  dpi_ = static_cast<int>(GetDpiForSystem());
  form_.SetDpi(dpi_);
  MakeFont();  // the first: nothing to delete

  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (options_.sizable) style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  else exStyle |= WS_EX_DLGMODALFRAME;

  menus_.Build(options_.mainMenu, form_);

  int width = form_.Width(), height = form_.Height();
  if (options_.clientSized) {
    RECT r{0, 0, S(width), S(height)};
    AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi_));
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  const std::wstring caption = Widen(form_.Caption());
  HWND owner = options_.application ? options_.application : options_.owner;
  hwnd_ = CreateWindowExW(exStyle, options_.className, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                          height, owner, menus_.Bar(), instance, this);
  if (!hwnd_) throw UserError("ウィンドウを作成できません");
  menus_.SetWindow(hwnd_);
  if (const int own = static_cast<int>(GetDpiForWindow(hwnd_)); own > 0 && own != dpi_) {
    dpi_ = own;
    form_.SetDpi(dpi_);
    MakeFont();  // no window has the first font yet: it goes at once
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

  // The frame's real size, so the model lays out the real client area.
  RECT wr, cr;
  GetWindowRect(hwnd_, &wr);
  GetClientRect(hwnd_, &cr);
  if (options_.clientSized) {
    form_.SetFrame(0, 0);
  } else {
    form_.SetFrame((wr.right - wr.left) - cr.right, (wr.bottom - wr.top) - cr.bottom);
  }
  form_.LayoutChildren();

  CreateChildren(form_, hwnd_);
  form_.SetSink(this);
}

FormWindow::~FormWindow() {
  // The windows go first; the font (font_) after them.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void FormWindow::CreateChildren(Control& parent, HWND parentHwnd) {
  for (Control* c : parent.Children()) {
    auto view = MakeControlView(*this, *c);
    ControlView& v = *view;
    views_.push_back(std::move(view));
    viewOf_[c] = &v;
    v.Create(parentHwnd, nextId_++);
    CreateChildren(*c, v.Hwnd());
  }
}

ControlView* FormWindow::ViewOf(const Component& c) const {
  auto it = viewOf_.find(&c);
  return it == viewOf_.end() ? nullptr : it->second;
}

OwnedFont FormWindow::MakeFont() {
  // "ＭＳ Ｐゴシック", 12 pixels high at 96 DPI, Shift-JIS character set.
  HFONT font = CreateFontW(-S(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
  if (!font) return {};
  // The old font is the caller's, to let go once no window uses it.
  OwnedFont old(font_.Release());
  font_.Reset(font);
  return old;
}

SIZE FormWindow::TextSize(HWND h, const std::wstring& text) const {
  FontDC dc(h, font_.Get());
  SIZE sz{};
  GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &sz);
  sz.cx += S(2);
  return sz;
}

int FormWindow::WrappedTextHeight(HWND h, const std::wstring& text, int width) const {
  FontDC dc(h, font_.Get());
  RECT r{0, 0, width, 0};
  DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  return r.bottom - r.top;
}

void FormWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  // Everything is placed again at the new scale: the font, every control,
  // the grid's columns and rows, the status bar's panels.
  dpi_ = dpi;
  form_.SetDpi(dpi);
  {
    Quiet q(*this);  // the controls' notifications meanwhile are not the user's
    {
      OwnedFont old = MakeFont();
      SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
      for (auto& view : views_) {
        if (view->Hwnd()) SetFont(view->Hwnd(), font_.Get());
      }
      // Every window has the new font now, the form's own included: the old
      // one goes here, before anything that could fail.
    }
    for (auto& view : views_) {
      if (view->Hwnd()) view->OnDpiChanged();
    }
  }
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  OnSize();
  for (auto& view : views_) view->ApplyBounds();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void FormWindow::ApplyFormBounds() {
  if (options_.clientSized) return;
  RECT wr;
  GetWindowRect(hwnd_, &wr);
  if (wr.right - wr.left != form_.Width() || wr.bottom - wr.top != form_.Height()) {
    SetWindowPos(hwnd_, nullptr, 0, 0, form_.Width(), form_.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK FormWindow::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    reinterpret_cast<FormWindow*>(cs->lpCreateParams)->hwnd_ = h;
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return DefWindowProcW(h, msg, wp, lp);
  // Whatever a message reaches (a grid's text request, a resize and the
  // layout's events, a command) ends here: never in the system.
  return Backstop(self->dialogs_, [&] { return self->HandleFormMessage(msg, wp, lp); });
}

LRESULT FormWindow::HandleFormMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 0;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lp));
    case WM_CONTEXTMENU:
      ShowContextMenu(reinterpret_cast<HWND>(wp), lp);
      return 0;
    case WM_SIZE:
      if (wp != SIZE_MINIMIZED) OnSize();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<RECT*>(lp));
      return 0;
    case WM_TIMER:
      // The form's own timer: the paint pause's end. (The program's timers
      // are the platform's, ThreadTimers.)
      if (wp == kPaintPauseTimer) EndPaintPause();
      return 0;
    case WM_ACTIVATEAPP:
      if (wp) StopFlashing();
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_ACTIVATE:
      // Activated (not minimised): the focus goes back to the control that
      // had it, not to the frame (DefWindowProc's).
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        RestoreFocus();
        return 0;
      }
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_SETFOCUS:
      // The frame itself was given the focus: it hands it on.
      if (!IsIconic(hwnd_)) RestoreFocus();
      return 0;
    case WM_SYSCOMMAND:
      // The main form minimised is the application minimised: its window
      // (the taskbar's) is minimised and this one hidden.
      if ((wp & 0xFFF0) == SC_MINIMIZE && options_.application) {
        SendMessageW(options_.application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
      }
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
      if (options_.clientSized) {
        // A box is hidden, to be shown again; its close event runs each time.
        modal_ = false;
        ShowWindow(hwnd_, SW_HIDE);
        if (form_.onClose) Run(form_.onClose);
        return 0;
      }
      if (form_.onClose) Run(form_.onClose);
      form_.PlatformClosed();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      if (!options_.clientSized) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void FormWindow::OnCtlColor(HDC dc, HWND control) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  if (auto* edit = dynamic_cast<EditView*>(it->second)) edit->Colour(dc);
}

void FormWindow::OnSize() {
  RECT wr, cr;
  GetWindowRect(hwnd_, &wr);
  GetClientRect(hwnd_, &cr);
  if (options_.clientSized) return;
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // The menu bar can wrap, so the frame is measured again each time.
  form_.SetFrame(w - cr.right, h - cr.bottom);
  if (w == form_.Width() && h == form_.Height()) {
    form_.LayoutChildren();
  } else {
    form_.PlatformResized(w, h);
  }
}

void FormWindow::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  const int code = HIWORD(wp);
  HWND from = reinterpret_cast<HWND>(lp);
  if (!from) {
    if (MenuItem* item = code == 0 ? menus_.ItemOf(id) : nullptr) {
      Run([item] { item->UserClick(); });
    } else if (options_.clientSized && id == IDOK && DefaultButton()) {
      // Enter in a box: its default button, as in a dialog.
      Button* button = DefaultButton();
      Run([button] { button->UserClick(); });
    } else if (options_.clientSized && (id == IDOK || id == IDCANCEL)) {
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
    return;
  }
  auto it = controls_.find(from);
  if (it == controls_.end() || Quieted()) return;
  it->second->OnCommand(code);
}

LRESULT FormWindow::OnNotify(NMHDR* hdr) {
  auto it = controls_.find(hdr->hwndFrom);
  return it == controls_.end() ? 0 : it->second->OnNotify(hdr);
}

bool FormWindow::ShowContextMenu(HWND target, LPARAM lp) {
  auto it = controls_.find(target);
  if (it == controls_.end() || !menus_.HasContext(it->second->Model())) return false;
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // From the keyboard: at the control's top left. (The coordinates, not lp:
  // a 64-bit lParam made from two shorts is never -1.)
  if (pt.x == -1 && pt.y == -1) {
    RECT r;
    GetWindowRect(target, &r);
    pt = {r.left + 4, r.top + 4};
  }
  // A menu whose owner is not the foreground window closes again at the next
  // change of activation (a window that came to the front a moment late);
  // the owner is brought to the front first, as the system's own context
  // menus are.
  SetForegroundWindow(hwnd_);
  return menus_.ShowContext(it->second->Model(), pt);
}

}  // namespace horone::win32

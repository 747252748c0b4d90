// Showing a form window: the main window at start, a modal box (About) and
// a modeless box (find).
#include "win32/control_view.h"
#include "win32/form_window.h"
#include "win32/messages.h"

namespace horone::win32 {

namespace {

// Moves the window to the middle of `area`, keeping its size.
void CentreIn(HWND h, const RECT& area, HWND after, UINT flags) {
  RECT wr;
  GetWindowRect(h, &wr);
  const int w = wr.right - wr.left, hgt = wr.bottom - wr.top;
  SetWindowPos(h, after, area.left + ((area.right - area.left) - w) / 2, area.top + ((area.bottom - area.top) - hgt) / 2,
               0, 0, SWP_NOSIZE | flags);
}

RECT WorkArea() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

void FormWindow::Show() {
  // Centred on the screen at every start, at the size the form has now.
  CentreIn(hwnd_, WorkArea(), nullptr, SWP_NOZORDER);
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  if (form_.onShow) Run(form_.onShow);
}

Button* FormWindow::DefaultButton() const {
  for (const auto& view : views_) {
    Control& c = view->Model();
    if (view->Hwnd() && c.GetKind() == Kind::Button && static_cast<Button&>(c).IsDefault() && c.Enabled()) {
      return &static_cast<Button&>(c);
    }
  }
  return nullptr;
}

void FormWindow::ShowModeless() {
  if (!IsWindowVisible(hwnd_)) {
    // Opens centred over its owner; stays where the user moves it while open.
    RECT owner;
    if (options_.owner && GetWindowRect(options_.owner, &owner)) CentreIn(hwnd_, owner, HWND_TOP, 0);
    ShowWindow(hwnd_, SW_SHOW);
  }
  SetActiveWindow(hwnd_);
  // Its first control gets the focus (a text field's text selected, to be
  // typed over), each time it is opened.
  FocusFirstControl();
}

void FormWindow::RunModal() {
  HWND owner = options_.owner;
  CentreIn(hwnd_, WorkArea(), HWND_TOP, 0);
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  FocusFirstControl();  // the About box's OK
  modal_ = true;
  MSG msg;
  while (modal_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
      break;
    }
    if (!IsDialogMessageW(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  modal_ = false;
  if (owner) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace horone::win32

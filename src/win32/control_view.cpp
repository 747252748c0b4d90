#include "win32/control_view.h"

#include <cassert>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "win32/combo_box_view.h"
#include "win32/edit_view.h"
#include "win32/form_window.h"
#include "win32/grid_view.h"
#include "win32/list_box_view.h"
#include "win32/messages.h"
#include "win32/simple_views.h"
#include "win32/status_bar_view.h"
#include "win32/text_win32.h"

namespace horone::win32 {

void ControlView::Create(HWND parent, int id) {
  const Rect b = window_.Scaled(model_.Bounds());
  const std::wstring text = Widen(model_.Caption());
  const CreateArgs args = Args();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (model_.Visible() ? WS_VISIBLE : 0) | (model_.Enabled() ? 0 : WS_DISABLED);
  if (model_.TabStop() && args.tabStop) style |= WS_TABSTOP;
  style |= args.style;
  int width = b.width, height = b.height + ExtraHeight();
  FitSize(parent, width, height);
  hwnd_ = CreateWindowExW(args.exStyle, args.className, args.withText ? text.c_str() : L"", style, b.left, b.top,
                          width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          window_.Instance(), nullptr);
  if (!hwnd_) throw UserError("ウィンドウを作成できません");
  window_.Register(hwnd_, *this);
  model_.SetSink(&window_);
  Subclass(hwnd_, *this);
  SetFont(hwnd_, window_.Font());
  Created();
}

void ControlView::ApplyBounds() {
  if (!hwnd_) return;
  const Rect b = window_.Scaled(model_.Bounds());
  int width = b.width, height = b.height + ExtraHeight();
  FitSize(GetParent(hwnd_), width, height);
  SetWindowPos(hwnd_, nullptr, b.left, b.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlView::PausePainting() { SetRedraw(hwnd_, false); }

void ControlView::ResumePainting() {
  SetRedraw(hwnd_, true);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void ControlView::Apply(Change what, int) {
  if (what == Change::Bounds) ApplyBounds();
  else ApplyCommonChange(hwnd_, model_, what);
}

bool ControlView::OnMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // A control's own context menu, from a right-click or from the menu key or
  // Shift+F10, opens where the control gets WM_CONTEXTMENU: passed up
  // through its parents it would reach the form as a parent's (under Wine a
  // group box passes it on with its own handle), and open nothing.
  // The form remembers where the focus was, to give it back (form_window.h).
  if (msg == WM_SETFOCUS) window_.ControlFocused(h);
  if (msg == WM_CONTEXTMENU && h == hwnd_ && window_.ShowContextMenu(h, lp)) {
    result = 0;
    return true;
  }
  return OnControlMessage(h, msg, wp, lp, result);
}

void ControlView::OnDestroyed(HWND h) {
  window_.Unregister(h);
  if (h == hwnd_) hwnd_ = nullptr;
}

Dialogs& ControlView::ErrorBox() const { return window_.ErrorBox(); }

ShiftState CurrentShift() {
  return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

bool ApplyCommonChange(HWND h, const Control& model, Change what) {
  switch (what) {
    case Change::Visible:
      ShowWindow(h, model.Visible() ? SW_SHOW : SW_HIDE);
      return true;
    case Change::Enabled:
      EnableWindow(h, model.Enabled());
      return true;
    case Change::Caption:
      SetWindowTextW(h, Widen(model.Caption()).c_str());
      return true;
    case Change::Focus:
      SetFocus(h);
      return true;
    default:
      return false;
  }
}

std::unique_ptr<ControlView> MakeControlView(FormWindow& window, Control& model) {
  switch (model.GetKind()) {
    case Kind::Panel:
      return std::make_unique<PanelView>(window, static_cast<Panel&>(model));
    case Kind::GroupBox:
      return std::make_unique<GroupBoxView>(window, static_cast<GroupBox&>(model));
    case Kind::Label:
      return std::make_unique<LabelView>(window, static_cast<Label&>(model));
    case Kind::Image:
      return std::make_unique<ImageView>(window, static_cast<Image&>(model));
    case Kind::Button:
      return std::make_unique<ButtonView>(window, static_cast<Button&>(model));
    case Kind::CheckBox:
      return std::make_unique<CheckBoxView>(window, static_cast<CheckBox&>(model));
    case Kind::Edit:
      return std::make_unique<EditView>(window, static_cast<Edit&>(model));
    case Kind::ComboBox:
      return std::make_unique<ComboBoxView>(window, static_cast<ComboBox&>(model));
    case Kind::ListBox:
      return std::make_unique<ListBoxView>(window, static_cast<ListBox&>(model));
    case Kind::StringGrid:
      return std::make_unique<GridView>(window, static_cast<StringGrid&>(model));
    case Kind::StatusBar:
      return std::make_unique<StatusBarView>(window, static_cast<StatusBar&>(model));
    case Kind::ProgressBar:
      return std::make_unique<ProgressBarView>(window, static_cast<ProgressBar&>(model));
    case Kind::Form:
      break;
  }
  // A form is no control of a form, and every other kind has its view: a
  // kind met here is a fault of the program, not of the user's situation.
  assert(!"MakeControlView: a kind without a view");
  std::abort();
}

}  // namespace horone::win32

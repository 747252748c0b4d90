#include "win32/combo_box_view.h"

#include <algorithm>
#include <optional>
#include <string>

#include "win32/edit_view.h"
#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

namespace {
constexpr int kDropHeight = 160;   // room for the drop-down list below the edit field
}  // namespace

CreateArgs ComboBoxView::Args() const {
  const DWORD kind = combo_.DropDownList() ? DWORD{CBS_DROPDOWNLIST} : DWORD{CBS_DROPDOWN | CBS_AUTOHSCROLL};
  return {WC_COMBOBOXW, kind | WS_VSCROLL};
}

void ComboBoxView::ShowPicked() {
  const auto& items = combo_.Items();
  const auto it = std::find(items.begin(), items.end(), combo_.Text());
  SendMessageW(hwnd_, CB_SETCURSEL, it == items.end() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(it - items.begin()), 0);
}

int ComboBoxView::ExtraHeight() const { return window_.S(kDropHeight); }

void ComboBoxView::Created() {
  if (combo_.MaxLength() > 0) ComboLimitText(hwnd_, combo_.MaxLength());
  ComboSetItemHeight(hwnd_, window_.S(kListItemHeight));
  // The text is read from the control whenever it is used: another program
  // may have set it without the edit-change notification.
  combo_.SetTextSource([h = hwnd_]() -> std::optional<std::string> {
    if (!IsWindow(h)) return std::nullopt;
    return Narrow(TextOf(h));
  });
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(hwnd_, &info) && info.hwndItem) {
    // Key events come from the combo box's edit field.
    window_.Register(info.hwndItem, *this);
    Subclass(info.hwndItem, *this);
  }
  FillItems();
}

void ComboBoxView::OnDpiChanged() { ComboSetItemHeight(hwnd_, window_.S(kListItemHeight)); }

void ComboBoxView::FillItems() {
  FormWindow::Quiet q(window_);
  // Resetting the list empties the edit field too; the text is put back.
  ComboReset(hwnd_);
  // The items go straight into the drop-down list: an unsorted combo box
  // passes CB_ADDSTRING on to it unchanged, through one more SendMessageW.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  HWND list = GetComboBoxInfo(hwnd_, &info) && info.hwndList ? info.hwndList : nullptr;
  if (list) ListBoxReserve(list, combo_.Items().size());
  std::wstring w;
  for (const auto& item : combo_.Items()) {
    w = Widen(item);
    if (list) ListBoxAdd(list, w);
    else Direct(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  }
  if (combo_.DropDownList()) ShowPicked();
  else SetWindowTextW(hwnd_, Widen(combo_.Text()).c_str());
}

void ComboBoxView::Apply(Change what, int index) {
  switch (what) {
    case Change::Items:
      FillItems();
      break;
    case Change::Caption:
      if (combo_.DropDownList()) {
        FormWindow::Quiet q(window_);
        ShowPicked();
      } else {
        ControlView::Apply(what, index);
      }
      break;
    case Change::Selection: {
      const int start = combo_.SelStart();
      ComboSetEditSelection(hwnd_, start, start + combo_.SelLength());
      break;
    }
    default:
      ControlView::Apply(what, index);
      break;
  }
}

void ComboBoxView::OnCommand(int code) {
  if (code == CBN_EDITCHANGE) {
    std::string text = Narrow(TextOf(hwnd_));
    window_.Run([this, &text] { combo_.UserEdit(std::move(text)); });
  } else if (code == CBN_SELCHANGE) {
    const int index = ComboSelected(hwnd_);
    if (index >= 0) window_.Run([this, index] { combo_.UserPick(index); });
  }
}

bool ComboBoxView::OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (h == hwnd_) return false;  // the keys are the edit field's
  if (OneLineFieldKeys(h, msg, wp, lp, result)) return true;
  // With Alt held Windows sends the system form; the key itself still
  // reaches the default handling, which so knows that Alt was not pressed
  // alone and does not open the menu bar.
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
    const KeyEvent e = KeyEventOf(wp);
    window_.Run([this, e] { combo_.UserKeyDown(e.key, e.shift); });
  }
  return false;
}

}  // namespace horone::win32

#include "win32/list_box_view.h"

#include <string>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

CreateArgs ListBoxView::Args() const {
  return {WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | LBS_HASSTRINGS, WS_EX_CLIENTEDGE};
}

void ListBoxView::Created() {
  ListBoxSetItemHeight(hwnd_, window_.S(kListItemHeight));
  Fill();
}

void ListBoxView::OnDpiChanged() { ListBoxSetItemHeight(hwnd_, window_.S(kListItemHeight)); }

void ListBoxView::Fill() {
  FormWindow::Quiet q(window_);
  SetRedraw(hwnd_, false);
  ListBoxReset(hwnd_);
  ListBoxReserve(hwnd_, list_.Items().size());
  std::wstring w;
  for (const auto& item : list_.Items()) {
    w = Widen(item);
    ListBoxAdd(hwnd_, w);
  }
  ListBoxSelect(hwnd_, list_.ItemIndex());
  SetRedraw(hwnd_, true);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListBoxView::Apply(Change what, int index) {
  switch (what) {
    case Change::Items:
      Fill();
      break;
    case Change::ItemInsert:
      ListBoxInsert(hwnd_, index, Widen(list_.Items()[static_cast<size_t>(index)]));
      ListBoxSelect(hwnd_, list_.ItemIndex());
      break;
    case Change::ItemDelete:
      ListBoxDelete(hwnd_, index);
      ListBoxSelect(hwnd_, list_.ItemIndex());
      break;
    case Change::ItemIndex:
      ListBoxSelect(hwnd_, list_.ItemIndex());
      break;
    default:
      ControlView::Apply(what, index);
      break;
  }
}

void ListBoxView::OnCommand(int code) {
  if (code != LBN_SELCHANGE) return;
  const int index = ListBoxSelected(hwnd_);
  window_.Run([this, index] { list_.UserSelect(index); });
}

}  // namespace horone::win32

#include "win32/grid_view.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

CreateArgs GridView::Args() const {
  // LVS_SHAREIMAGELISTS: the image list of the rows' height is the view's
  // (rowHeightImages_), which outlives the window; the list view leaves it be.
  return {WC_LISTVIEWW,
          LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | (grid_.onHeaderClick ? DWORD{0} : DWORD{LVS_NOSORTHEADER}) |
              LVS_SHAREIMAGELISTS | WS_HSCROLL | WS_VSCROLL,
          WS_EX_CLIENTEDGE, true, false};
}

void GridView::Created() {
  ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  SetRowHeight();
  for (int col = 0; col < StringGrid::kColumns; ++col) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = window_.S(std::max(0, grid_.ColWidth(col)));
    std::wstring header = Widen(grid_.Cell(col, 0));
    column.pszText = header.data();
    ListView_InsertColumn(hwnd_, col, &column);
  }
  ListView_SetItemCountEx(hwnd_, grid_.RowCount() - 1, LVSICF_NOINVALIDATEALL);
}

void GridView::SetRowHeight() {
  // The list view takes its rows' height from the small image list.
  OwnedImageList images(ImageList_Create(1, window_.S(grid_.DefaultRowHeight()), ILC_COLOR, 1, 0));
  ListView_SetImageList(hwnd_, images.Get(), LVSIL_SMALL);
  rowHeightImages_ = std::move(images);  // the one it replaces goes, no longer the list view's
}

void GridView::SyncColumns() {
  FormWindow::Quiet q(window_);  // the model's widths, not the user's drag
  for (int col = 0; col < StringGrid::kColumns; ++col) {
    ListViewSetColumnWidth(hwnd_, col, ShownWidth(col));
  }
}

int GridView::ShownWidth(int col) const {
  const int width = window_.S(std::max(0, grid_.ColWidth(col)));
  const std::string& fit = grid_.ColFitText(col);
  if (width == 0 || fit.empty() || dragged_[static_cast<size_t>(col)] || !hwnd_) return width;
  // The program's width, or the fit text's in the grid's font with the
  // cell's margin and the grid line, whichever is wider.
  FontDC dc(hwnd_, reinterpret_cast<HFONT>(Direct(hwnd_, WM_GETFONT, 0, 0)));
  if (!dc) return width;
  const std::wstring text = Widen(fit);
  SIZE size = {};
  if (!GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size)) return width;
  return std::max(width, static_cast<int>(size.cx) + window_.S(kCellMargin) + 1);
}

void GridView::OnDpiChanged() {
  SetRowHeight();
  SyncColumns();
}

void GridView::Apply(Change what, int index) {
  switch (what) {
    case Change::RowCount:
      ListViewSetItemCount(hwnd_, grid_.RowCount() - 1);
      break;
    case Change::Cell:
      if (index == 0) {
        for (int col = 0; col < StringGrid::kColumns; ++col) {
          std::wstring header = Widen(grid_.Cell(col, 0));
          ListViewSetColumnText(hwnd_, col, header);
        }
      } else {
        ListViewRedrawItems(hwnd_, index - 1, index - 1);
      }
      break;
    case Change::ColWidth:
      // Only the column the program set: every other column keeps the width
      // the user dragged it to. A hidden column (-1) is 0 wide in the view.
      if (index >= 0 && index < StringGrid::kColumns) {
        FormWindow::Quiet q(window_);
        dragged_[static_cast<size_t>(index)] = false;
        ListViewSetColumnWidth(hwnd_, index, ShownWidth(index));
      }
      break;
    case Change::CurrentRow:
      // The user's own move needs nothing: the list view has marked and
      // focused the rows already, and a range marked with Shift and the
      // keyboard stays marked. The program's moves (the auto-scroll) mark
      // the current row alone.
      if (userRowMove_) break;
      ApplyCurrentRow();
      break;
    default:
      ControlView::Apply(what, index);
      break;
  }
}

void GridView::ApplyCurrentRow() {
  // One row is selected and focused: the current one.
  const int item = grid_.Row() - 1;
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  const int selected = ListViewSelectedCount(hwnd_);
  const bool knownSelection = selected == 1 && selectedItem_ >= 0 && ListViewIsSelected(hwnd_, selectedItem_);
  if (selected > 1 || (selected == 1 && !knownSelection)) {
    ListViewSetItemState(hwnd_, -1, state);
  } else if (knownSelection && selectedItem_ != item) {
    ListViewSetItemState(hwnd_, selectedItem_, state);
  }
  if (item < 0) {
    selectedItem_ = -1;
    return;
  }
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ListViewSetItemState(hwnd_, item, state);
  ListViewSetSelectionMark(hwnd_, item);  // a range the user marks next starts here
  selectedItem_ = item;
  ListViewEnsureVisible(hwnd_, item);
}

bool GridView::Hold(Change what, int index) {
  switch (what) {
    case Change::RowCount:
      heldRowCount_ = true;
      return true;
    case Change::Cell:
      if (index <= 0) return false;  // the header at once
      if (heldLastRow_ < heldFirstRow_) heldFirstRow_ = heldLastRow_ = index;
      heldFirstRow_ = std::min(heldFirstRow_, index);
      heldLastRow_ = std::max(heldLastRow_, index);
      return true;
    case Change::CurrentRow:
      heldCurrentRow_ = true;
      return true;
    default:
      return false;
  }
}

void GridView::FlushHeld() {
  const int items = grid_.RowCount() - 1;
  if (heldRowCount_) ListViewSetItemCount(hwnd_, items);
  const int last = std::min(heldLastRow_, items);
  if (heldFirstRow_ <= last) ListViewRedrawItems(hwnd_, heldFirstRow_ - 1, last - 1);
  if (heldCurrentRow_ && window_.PaintPaused()) deferredCurrentRow_ = true;
  else if (heldCurrentRow_) ApplyCurrentRow();
  heldRowCount_ = heldCurrentRow_ = false;
  heldFirstRow_ = 0;
  heldLastRow_ = -1;
}

void GridView::ResumePainting() {
  SetRedraw(hwnd_, true);
  InvalidateRect(hwnd_, nullptr, TRUE);
  ApplyDeferred();
}

void GridView::ApplyDeferred() {
  // The current row waited for the pause's end, or for someone to ask.
  if (!deferredCurrentRow_) return;
  deferredCurrentRow_ = false;
  FormWindow::Quiet q(window_);
  if (hwnd_) ApplyCurrentRow();
}

LRESULT GridView::OnNotify(NMHDR* hdr) {
  switch (hdr->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      if (info->item.mask & LVIF_IMAGE) info->item.iImage = I_IMAGENONE;
      if (info->item.mask & LVIF_TEXT) {
        cellBuffer_ = Widen(grid_.Cell(info->item.iSubItem, info->item.iItem + 1));
        const size_t room = info->item.cchTextMax > 0 ? static_cast<size_t>(info->item.cchTextMax) : 0;
        if (room > 0) {
          const size_t n = std::min(cellBuffer_.size(), room - 1);
          std::copy_n(cellBuffer_.data(), n, info->item.pszText);
          info->item.pszText[n] = L'\0';
        }
      }
      return 0;
    }
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(hdr);
      if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) {
        selectedItem_ = change->iItem;
      }
      const bool focused = (change->uNewState & LVIS_FOCUSED) && !(change->uOldState & LVIS_FOCUSED);
      // Extending the marked range with the mouse (a Shift-click) raises no
      // select-cell: SelectedRow stays at the row where the marking started.
      if (!window_.Quieted() && focused && change->iItem >= 0 && !extendingRange_) ReportUserRow(change->iItem + 1);
      return 0;
    }
    case LVN_BEGINDRAG: {
      // The left button held on a row and moved: the rows between that row
      // and the pointer are marked while the button stays down. The current
      // row (and SelectedRow) stays where the drag started.
      auto* drag = reinterpret_cast<NMLISTVIEW*>(hdr);
      if (drag->iItem < 0) return 0;
      dragAnchor_ = drag->iItem;
      dragFrom_ = dragTo_ = drag->iItem;
      // Rows marked before (a range the drag started in) lose their mark.
      LVITEMW state = {};
      state.stateMask = LVIS_SELECTED;
      for (int i = -1; (i = static_cast<int>(Direct(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;) {
        if (i != drag->iItem) ListViewSetItemState(hwnd_, i, state);
      }
      ListViewSetSelectionMark(hwnd_, drag->iItem);
      SetCapture(hwnd_);
      const DWORD at = GetMessagePos();
      POINT pt{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
      ScreenToClient(hwnd_, &pt);
      DragTo(pt);
      return 0;
    }
    case NM_CUSTOMDRAW:
      return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(hdr));
    case LVN_COLUMNCLICK: {
      const int col = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
      window_.Run([this, col] { grid_.UserHeaderClick(col); });
      return 0;
    }
    case NM_CLICK: {
      // A click on the row that is current already selects it again (a
      // Shift-click only extends the range).
      auto* click = reinterpret_cast<NMITEMACTIVATE*>(hdr);
      if (!window_.Quieted() && click->iItem >= 0 && click->iItem + 1 == grid_.Row() &&
          !(click->uKeyFlags & LVKF_SHIFT)) {
        ReportUserRow(click->iItem + 1);
      }
      return 0;
    }
    default:
      return 0;
  }
}
}  // namespace horone::win32

// The user's hand on the grid: the row keys, the mouse (a Shift-click, a
// drag that marks a range, the right button's context menu) and the
// header's dividers.
#include "win32/grid_view.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/form_window.h"
#include "win32/messages.h"

namespace horone::win32 {

void GridView::DragTo(POINT pt) {
  const int items = grid_.RowCount() - 1;
  if (dragAnchor_ < 0 || items <= 0) return;
  // The row under the pointer; above or below the rows shown, the next row
  // that way is scrolled into view and marked.
  const int top = static_cast<int>(Direct(hwnd_, LVM_GETTOPINDEX, 0, 0));
  const int shown = std::max(1, static_cast<int>(Direct(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)));
  RECT first = {};
  first.left = LVIR_BOUNDS;
  Direct(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&first));
  const int height = std::max(1, static_cast<int>(first.bottom - first.top));
  int item;
  if (pt.y < first.top) {
    item = top - 1;
  } else {
    item = top + static_cast<int>((pt.y - first.top) / height);
    if (item >= top + shown) item = top + shown;
  }
  item = std::clamp(item, 0, items - 1);
  if (item < top || item >= top + shown) ListViewEnsureVisible(hwnd_, item);
  // Only the rows whose mark changes are touched.
  const int from = std::min(dragAnchor_, item), to = std::max(dragAnchor_, item);
  if (from == dragFrom_ && to == dragTo_ && ListViewIsSelected(hwnd_, item)) return;
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED;
  for (int i = dragFrom_; i <= dragTo_; ++i) {
    if (i < from || i > to) ListViewSetItemState(hwnd_, i, state);
  }
  state.state = LVIS_SELECTED;
  for (int i = from; i <= to; ++i) ListViewSetItemState(hwnd_, i, state);
  dragFrom_ = from;
  dragTo_ = to;
}

void GridView::EndDrag() {
  if (dragAnchor_ < 0) return;
  dragAnchor_ = -1;
  if (GetCapture() == hwnd_) ReleaseCapture();
}

void GridView::ReportUserRow(int row) {
  userRowMove_ = true;
  window_.Run([this, row] { grid_.UserSelectRow(row); });
  userRowMove_ = false;
}

bool GridView::OnHeaderNotify(const NMHEADERW& change, LRESULT& result) {
  const int col = change.iItem;
  if (col < 0 || col >= StringGrid::kColumns) return false;
  const bool hidden = grid_.ColWidth(col) < 0;
  const bool width = change.pitem && (change.pitem->mask & HDI_WIDTH);
  switch (change.hdr.code) {
    // A hidden column stays hidden, cells and grid line alike: its divider
    // cannot be dragged (TRUE refuses the tracking), a double-click on it
    // does not size it to its texts, and no width comes to it.
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
      if (!hidden) return false;
      result = TRUE;
      return true;
    case HDN_TRACKW:
    case HDN_TRACKA:
    case HDN_ITEMCHANGINGW:
    case HDN_ITEMCHANGINGA:
      if (!hidden || !width || change.pitem->cxy <= 0) return false;
      result = TRUE;
      return true;
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA:
      // The width the user dragged is the column's width from now on (a
      // change of DPI scales it); it is not stored.
      if (!window_.Quieted() && width && !hidden) {
        dragged_[static_cast<size_t>(col)] = true;
        grid_.UserSetColWidth(col, window_.Unscaled(change.pitem->cxy));
      }
      return false;
    default:
      return false;
  }
}

bool GridView::OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_NOTIFY: {
      // The header's notifications to the list view: the column widths the
      // user drags, taken before the list view acts on them. (The A form of
      // NMHEADER has the same layout.)
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      return hdr->hwndFrom == ListViewHeader(h) && OnHeaderNotify(*reinterpret_cast<const NMHEADERW*>(lp), result);
    }
    case LVM_GETNEXTITEM:
    case LVM_GETITEMSTATE:
    case LVM_GETITEMW:
    case LVM_GETITEMA:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETSELECTIONMARK:
    case LVM_GETTOPINDEX:
      // Whoever asks for the selection, focus or scroll position during a
      // pause gets the current row as it is now.
      ApplyDeferred();
      return false;
    case WM_KEYDOWN: {
      // The grid's key event; a key its handler takes (sets to 0) does not
      // reach the list view. A key that moves the current row, with Shift or
      // without, raises select-cell (the list view's focus moves): with
      // Shift the list view also marks the range from the anchor.
      const KeyEvent e = KeyEventOf(wp);
      std::uint16_t left = e.key;
      window_.Run([this, &left, e] { left = grid_.UserKeyDown(e.key, e.shift); });
      result = 0;
      return left == 0;
    }
    case WM_LBUTTONDOWN:
      EndDrag();
      if (!(wp & MK_SHIFT)) return false;
      // A Shift-click: the list view marks the range from the anchor to the
      // clicked row and moves its focus there; that move raises no select-cell.
      extendingRange_ = true;
      result = Direct(h, msg, wp, lp);
      extendingRange_ = false;
      return true;
    case WM_MOUSEMOVE:
      if (dragAnchor_ < 0) return false;
      if (!(wp & MK_LBUTTON)) {
        EndDrag();
        return false;
      }
      DragTo(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      result = 0;
      return true;
    case WM_LBUTTONUP:
      EndDrag();
      return false;
    case WM_CAPTURECHANGED:
      if (dragAnchor_ >= 0 && reinterpret_cast<HWND>(lp) != h) dragAnchor_ = -1;
      return false;
    case WM_RBUTTONDOWN:
      // A right click does not move the current row (the list view would);
      // the context menu opens when the button is released.
      SetFocus(h);
      result = 0;
      return true;
    case WM_RBUTTONUP: {
      // Opened on the release, as Windows opens context menus: opened on the
      // press, the menu would take the release for a choice of its item.
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(h, &pt);
      window_.ShowContextMenu(h, MAKELPARAM(pt.x, pt.y));
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace horone::win32

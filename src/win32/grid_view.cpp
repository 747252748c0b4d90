#include "win32/grid_view.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/status_bar_view.h"
#include "win32/text_win32.h"

namespace horone::win32 {

namespace {
constexpr ULONGLONG kBurstMs = 50;
constexpr UINT kRedrawMs = 100;
// The space between a cell's left edge and its text, in the layout's pixels.
constexpr int kCellMargin = 2;

}  // namespace

CreateArgs GridView::Args() const {
  // LVS_SHAREIMAGELISTS: the image list of the rows' height is the view's
  // (rowHeightImages_), which outlives the window; the list view leaves it be.
  return {WC_LISTVIEWW,
          LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS | WS_HSCROLL |
              WS_VSCROLL,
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

void GridView::BeforeFlush() {
  // A pause the timer could not end (a stream of sent messages leaves no
  // room for WM_TIMER) ends here.
  if (paused_ && GetTickCount64() - pauseStart_ >= kRedrawMs) EndPause();
}

void GridView::FlushHeld(const std::vector<ControlView*>& held) {
  const ULONGLONG now = GetTickCount64();
  if (!paused_ && now - lastFlush_ < kBurstMs) {
    SetRedraw(hwnd_, false);
    for (ControlView* other : held) {
      if (dynamic_cast<StatusBarView*>(other) && !pausedBar_) {
        SetRedraw(other->Hwnd(), false);
        pausedBar_ = other->Hwnd();
      }
    }
    paused_ = true;
    pauseStart_ = now;
    SetTimer(window_.Hwnd(), PauseTimer(), kRedrawMs, nullptr);
  }
  lastFlush_ = now;
  const int items = grid_.RowCount() - 1;
  if (heldRowCount_) ListViewSetItemCount(hwnd_, items);
  const int last = std::min(heldLastRow_, items);
  if (heldFirstRow_ <= last) ListViewRedrawItems(hwnd_, heldFirstRow_ - 1, last - 1);
  if (heldCurrentRow_ && paused_) deferredCurrentRow_ = true;
  else if (heldCurrentRow_) ApplyCurrentRow();
  heldRowCount_ = heldCurrentRow_ = false;
  heldFirstRow_ = 0;
  heldLastRow_ = -1;
}

bool GridView::OnTimer(UINT_PTR id) {
  if (id != PauseTimer()) return false;
  EndPause();
  return true;
}

void GridView::EndPause() {
  KillTimer(window_.Hwnd(), PauseTimer());
  if (!paused_) return;
  paused_ = false;
  SetRedraw(hwnd_, true);
  InvalidateRect(hwnd_, nullptr, TRUE);
  if (pausedBar_) {
    SetRedraw(pausedBar_, true);
    RedrawWindow(pausedBar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    pausedBar_ = nullptr;
  }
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

LRESULT GridView::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      // The colours of a marked row, from the system's as they are now.
      // Normally the window's background tinted a quarter of the way to the
      // selection's colour, under the window's text: readable wherever the
      // list is, and unlike a selected row. In high contrast the scheme's
      // own pair for a link on the window's background, which the scheme
      // makes stand apart from its plain text.
      HIGHCONTRASTW contrast = {sizeof contrast, 0, nullptr};
      const bool high = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                        (contrast.dwFlags & HCF_HIGHCONTRASTON);
      const COLORREF window = GetSysColor(COLOR_WINDOW);
      if (high) {
        markedText_ = GetSysColor(COLOR_HOTLIGHT);
        markedBack_ = window;
      } else {
        const COLORREF select = GetSysColor(COLOR_HIGHLIGHT);
        auto mix = [](int w, int s) { return static_cast<BYTE>((3 * w + s + 2) / 4); };
        markedText_ = GetSysColor(COLOR_WINDOWTEXT);
        markedBack_ = RGB(mix(GetRValue(window), GetRValue(select)), mix(GetGValue(window), GetGValue(select)),
                          mix(GetBValue(window), GetBValue(select)));
      }
      return CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      DrawCell(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem);
      return CDRF_SKIPDEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void GridView::DrawCell(HDC dc, int item, int col) {
  if (col < 0 || col >= StringGrid::kColumns) return;
  const int width = static_cast<int>(Direct(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col), 0));
  if (width <= 0) return;  // a hidden column
  RECT row = {};
  row.left = LVIR_BOUNDS;
  if (!Direct(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row))) return;
  int left = row.left;
  for (int c = 0; c < col; ++c) left += static_cast<int>(Direct(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  RECT cell{left, row.top, left + width, row.bottom};
  // A selected row in the selection's colours (the button face's while the
  // grid does not have the focus); a marked one in its own; the rest in the
  // window's.
  COLORREF text, back;
  const bool selected = (Direct(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  if (selected && GetFocus() == hwnd_) {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
  } else if (selected) {
    text = GetSysColor(COLOR_BTNTEXT);
    back = GetSysColor(COLOR_BTNFACE);
  } else if (grid_.RowMarked(item + 1)) {
    text = markedText_;
    back = markedBack_;
  } else {
    text = GetSysColor(COLOR_WINDOWTEXT);
    back = GetSysColor(COLOR_WINDOW);
  }
  const COLORREF oldBack = SetBkColor(dc, back);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
  // The text as the class library's grid puts it: kCellMargin pixels from
  // the cell's left edge, cut (not shortened with an ellipsis) at the grid
  // line. The list view's own margins are several pixels wider and would cut
  // a date or a time in a column of the layout's width.
  cellBuffer_ = Widen(grid_.Cell(col, item + 1));
  RECT place = cell;
  place.left += window_.S(kCellMargin);
  place.right -= 1;  // the grid line
  const COLORREF oldText = SetTextColor(dc, text);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (place.right > place.left && !cellBuffer_.empty()) {
    DrawTextW(dc, cellBuffer_.c_str(), static_cast<int>(cellBuffer_.size()), &place,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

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

void GridView::OnDestroyed(HWND h) {
  if (h == hwnd_ && window_.Hwnd()) KillTimer(window_.Hwnd(), PauseTimer());
  ControlView::OnDestroyed(h);
}

}  // namespace horone::win32

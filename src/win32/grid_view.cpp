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

// The keys by which the list view moves its current row.
bool MovesRow(std::uint16_t key) {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}
}  // namespace

GridView::~GridView() {
  if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
}

CreateArgs GridView::Args() const {
  return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_HSCROLL | WS_VSCROLL,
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
  HIMAGELIST images = ImageList_Create(1, window_.S(grid_.DefaultRowHeight()), ILC_COLOR, 1, 0);
  ListView_SetImageList(hwnd_, images, LVSIL_SMALL);
  if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
  rowHeightImages_ = images;
}

void GridView::SyncColumns() {
  FormWindow::Quiet q(window_);  // the model's widths, not the user's drag
  for (int col = 0; col < StringGrid::kColumns; ++col) {
    ListViewSetColumnWidth(hwnd_, col, window_.S(std::max(0, grid_.ColWidth(col))));
  }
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
        ListViewSetColumnWidth(hwnd_, index, window_.S(std::max(0, grid_.ColWidth(index))));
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
      // Extending the marked range (a Shift-click, Shift with a key that moves
      // the row) raises no select-cell: SelectedRow stays at the row where
      // the marking started.
      if (!window_.Quieted() && focused && change->iItem >= 0 && !extendingRange_) ReportUserRow(change->iItem + 1);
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
    case CDDS_ITEMPREPAINT: {
      // A selected row keeps the selection's colours.
      const int item = static_cast<int>(draw.nmcd.dwItemSpec);
      if (!grid_.RowMarked(item + 1)) return CDRF_DODEFAULT;
      if (Direct(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED) {
        return CDRF_DODEFAULT;
      }
      draw.clrText = markedText_;
      draw.clrTextBk = markedBack_;
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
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
      // reach the list view.
      const KeyEvent e = KeyEventOf(wp);
      std::uint16_t left = e.key;
      window_.Run([this, &left, e] { left = grid_.UserKeyDown(e.key, e.shift); });
      result = 0;
      if (left == 0) return true;
      if (!e.shift.shift || !MovesRow(left)) return false;
      // Shift with a key that moves the current row: the list view marks the
      // range from the anchor to the row it moves to; that move raises no
      // select-cell.
      extendingRange_ = true;
      result = Direct(h, msg, wp, lp);
      extendingRange_ = false;
      return true;
    }
    case WM_LBUTTONDOWN:
      if (!(wp & MK_SHIFT)) return false;
      // A Shift-click: the list view marks the range from the anchor to the
      // clicked row and moves its focus there; that move raises no select-cell.
      extendingRange_ = true;
      result = Direct(h, msg, wp, lp);
      extendingRange_ = false;
      return true;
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

// The grid's cells drawn by custom draw: the class library's margins, the
// selection's colours, a marked row's own.
#include "win32/grid_view.h"

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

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

}  // namespace horone::win32

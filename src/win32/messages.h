// Typed one-line wrappers of the messages the view sends its own controls,
// all through Direct (see subclass.h). Each comment gives what the control
// answers when the call fails; the view checks none of them, since the
// model stays the truth and the next change puts the window right.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/subclass.h"

namespace horone::win32 {

// --- every window ---------------------------------------------------------

inline void SetFont(HWND h, HFONT font) { Direct(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }
// Turns painting off or on; no error return.
inline void SetRedraw(HWND h, bool on) { Direct(h, WM_SETREDRAW, on ? TRUE : FALSE, 0); }
// The window's text (empty when it has none or the call fails).
inline std::wstring TextOf(HWND h) {
  const auto n = static_cast<int>(Direct(h, WM_GETTEXTLENGTH, 0, 0));
  std::wstring s(static_cast<size_t>(std::max(0, n)) + 1, L'\0');
  const auto got = static_cast<int>(Direct(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data())));
  s.resize(static_cast<size_t>(std::clamp(got, 0, std::max(0, n))));
  return s;
}

// --- edits -----------------------------------------------------------------------

// Selects the whole text; no error return.
inline void EditSelectAll(HWND h) { Direct(h, EM_SETSEL, 0, -1); }

// --- buttons and static controls --------------------------------------------

inline void SetCheck(HWND h, bool checked) { Direct(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
// Returns the previous icon, or 0.
inline void SetIcon(HWND h, HICON icon) { Direct(h, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0); }

// --- list box -----------------------------------------------------------------

// Returns LB_ERR for a height out of range.
inline void ListBoxSetItemHeight(HWND h, int height) { Direct(h, LB_SETITEMHEIGHT, 0, height); }
inline void ListBoxReset(HWND h) { Direct(h, LB_RESETCONTENT, 0, 0); }
// Returns LB_ERRSPACE when no memory could be reserved (the adds then grow the list).
inline void ListBoxReserve(HWND h, size_t items) { Direct(h, LB_INITSTORAGE, items, 0); }
// Returns the index, LB_ERR or LB_ERRSPACE.
inline void ListBoxAdd(HWND h, const std::wstring& text) {
  Direct(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
// Returns the index, LB_ERR or LB_ERRSPACE.
inline void ListBoxInsert(HWND h, int index, const std::wstring& text) {
  Direct(h, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}
// Returns the count left, or LB_ERR for an index out of range.
inline void ListBoxDelete(HWND h, int index) { Direct(h, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
// Returns LB_ERR for -1 (no selection) as well as for an index out of range.
inline void ListBoxSelect(HWND h, int index) { Direct(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
// The selected index, or LB_ERR (-1) when none.
inline int ListBoxSelected(HWND h) { return static_cast<int>(Direct(h, LB_GETCURSEL, 0, 0)); }

// --- combo box ----------------------------------------------------------------

// Always TRUE.
inline void ComboLimitText(HWND h, int chars) { Direct(h, CB_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
// Returns CB_ERR for a height out of range.
inline void ComboSetItemHeight(HWND h, int height) { Direct(h, CB_SETITEMHEIGHT, 0, height); }
inline void ComboReset(HWND h) { Direct(h, CB_RESETCONTENT, 0, 0); }
// Returns TRUE, or CB_ERR for a combo box without an edit field.
inline void ComboSetEditSelection(HWND h, int start, int end) { Direct(h, CB_SETEDITSEL, 0, MAKELPARAM(start, end)); }
// The selected index, or CB_ERR (-1) when none.
inline int ComboSelected(HWND h) { return static_cast<int>(Direct(h, CB_GETCURSEL, 0, 0)); }

// --- list view (the grid) ---------------------------------------------------

// Returns FALSE when the list could not grow; the items are the model's rows.
inline void ListViewSetItemCount(HWND h, int items) {
  Direct(h, LVM_SETITEMCOUNT, static_cast<WPARAM>(items), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}
// Returns FALSE for a range out of the list.
inline void ListViewRedrawItems(HWND h, int first, int last) {
  Direct(h, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last);
}
inline int ListViewSelectedCount(HWND h) { return static_cast<int>(Direct(h, LVM_GETSELECTEDCOUNT, 0, 0)); }
// 0 for an item out of the list.
inline bool ListViewIsSelected(HWND h, int item) {
  return (Direct(h, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}
// Item -1 is every item. Returns FALSE for an item out of the list.
inline void ListViewSetItemState(HWND h, int item, LVITEMW& state) {
  Direct(h, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}
// The anchor of the range the user marks with Shift.
inline void ListViewSetSelectionMark(HWND h, int item) { Direct(h, LVM_SETSELECTIONMARK, 0, item); }
// Returns FALSE for an item out of the list.
inline void ListViewEnsureVisible(HWND h, int item) { Direct(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE); }
inline HWND ListViewHeader(HWND h) { return reinterpret_cast<HWND>(Direct(h, LVM_GETHEADER, 0, 0)); }
// Returns FALSE for a column out of the list.
inline void ListViewSetColumnWidth(HWND h, int col, int width) {
  Direct(h, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), MAKELPARAM(width, 0));
}
// Returns FALSE for a column out of the list.
inline void ListViewSetColumnText(HWND h, int col, std::wstring& text) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT;
  column.pszText = text.data();
  Direct(h, LVM_SETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
}

// --- status bar -----------------------------------------------------------------

// The right edges of the panels, -1 for the last one reaching the end.
// Returns FALSE when the parts could not be set.
inline void StatusSetParts(HWND h, const std::vector<int>& edges) {
  Direct(h, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}
// Returns FALSE for a panel out of range.
inline void StatusSetText(HWND h, int panel, const std::wstring& text) {
  Direct(h, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace horone::win32

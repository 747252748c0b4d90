// The grid view: the string grid as a virtual list view (LVS_OWNERDATA,
// report view, full-row select, grid lines). The header shows row 0, the
// items are rows 1..., every cell's text is fetched on demand
// (LVN_GETDISPINFO), so a log of a million rows costs nothing to draw; a
// hidden column (-1) is width 0. Everything about the grid is here, in
// three rooms: grid_view.cpp (the model's changes, the list view's
// notifications), grid_paint.cpp (custom draw), grid_input.cpp (keys,
// mouse, the header):
//
//  - Changes held back while a chat line is handled (Hold, FlushHeld): one
//    item count, one redraw of the changed rows, one current row a line.
//  - Its flushes close together pause the painting (the form's paint pause,
//    form_window.h: PausesPainting).
//  - The deferred current row: during a pause the selection, focus and
//    scroll to the current row (a few notifications and a scroll-bar update
//    each) wait for the pause's end, or for anyone to ask the list view for
//    its selection, focus or top row (LVM_GETNEXTITEM, ...), so the answer
//    is never stale.
//  - Only the row selected before is deselected (tracked through
//    LVN_ITEMCHANGED), unless the user selected several: deselecting item
//    -1 costs Wine's list view a step per item.
//  - No image to draw (I_IMAGENONE): the small image list only sets the
//    rows' height.
//  - A marked row (an alert) is drawn in colours of its own (custom draw,
//    OnCustomDraw); the mark is the model's, so it survives scrolling and
//    redraws.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "win32/control_view.h"
#include "win32/handles.h"

namespace horone::win32 {

class GridView : public ControlView {
 public:
  GridView(FormWindow& window, StringGrid& model) : ControlView(window, model), grid_(model) {}

  void Apply(Change what, int index) override;
  bool Hold(Change what, int index) override;
  void FlushHeld() override;
  bool PausesPainting() const override { return true; }
  void ResumePainting() override;
  LRESULT OnNotify(NMHDR* hdr) override;
  void OnDpiChanged() override;
  bool OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  // A notification of the list view's header; true when it goes no further.
  bool OnHeaderNotify(const NMHEADERW& change, LRESULT& result);

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  void SetRowHeight();
  void SyncColumns();
  // The width a column is shown at: the model's, scaled, widened to its fit
  // text (StringGrid::ColFitText) unless the user dragged it.
  int ShownWidth(int col) const;
  void ApplyCurrentRow();
  // The user moved the current row to `row`: select-cell is raised, and the
  // marking stays the list view's.
  void ReportUserRow(int row);
  // A drag with the left button held marks the rows from its anchor to the
  // row at `pt` (client coordinates).
  void DragTo(POINT pt);
  void EndDrag();
  // Every cell is drawn here (custom draw): its text 2 layout pixels from
  // the cell's left edge as in the class library's grid, selected rows in
  // the selection's colours, rows marked by an alert in their own.
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
  void DrawCell(HDC dc, int item, int col);
  void ApplyDeferred();

  // The space between a cell's left edge and its text, in the layout's pixels.
  static constexpr int kCellMargin = 2;

  StringGrid& grid_;
  OwnedImageList rowHeightImages_;  // sets the rows' height; the list view shares it
  std::array<bool, StringGrid::kColumns> dragged_{};  // the user dragged the column's width since the program set it
  std::wstring cellBuffer_;  // text handed to the list view for one cell
  int selectedItem_ = -1;    // the item selected last, by the program or the user
  bool extendingRange_ = false;  // inside the list view's handling of a Shift-click
  int dragAnchor_ = -1;          // the item where a drag with the left button started, -1 when none
  int dragFrom_ = 0, dragTo_ = -1;  // the items the drag marks
  bool userRowMove_ = false;     // the model's current row follows the user's move
  // Held back while a batched handler runs.
  bool heldRowCount_ = false;
  bool heldCurrentRow_ = false;
  int heldFirstRow_ = 0, heldLastRow_ = -1;  // rows whose cells changed
  // The current row waits for the form's paint pause to end.
  bool deferredCurrentRow_ = false;
  // A marked row's colours, taken at the start of each paint.
  COLORREF markedText_ = 0, markedBack_ = 0;
};

}  // namespace horone::win32

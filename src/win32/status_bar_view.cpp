#include "win32/status_bar_view.h"

#include <algorithm>

#include "win32/form_window.h"
#include "win32/messages.h"
#include "win32/text_win32.h"

namespace horone::win32 {

CreateArgs StatusBarView::Args() const {
  return {STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, false};
}

void StatusBarView::Created() {
  SyncParts();
  bar_.PlatformSized();  // as a real bar is resized once it exists
}

void StatusBarView::SyncParts() {
  std::vector<int> edges;
  int edge = 0;
  for (int i = 0; i < bar_.PanelCount(); ++i) {
    edge += window_.S(bar_.Panel(i).width);
    edges.push_back(i + 1 == bar_.PanelCount() ? -1 : edge);
  }
  StatusSetParts(hwnd_, edges);
  for (int i = 0; i < bar_.PanelCount(); ++i) SetText(i);
}

void StatusBarView::SetText(int panel) { StatusSetText(hwnd_, panel, Widen(bar_.Panel(panel).text)); }

void StatusBarView::Apply(Change what, int index) {
  switch (what) {
    case Change::PanelText:
      SetText(index);
      break;
    case Change::PanelWidth:
      SyncParts();
      break;
    default:
      ControlView::Apply(what, index);
      break;
  }
}

bool StatusBarView::Hold(Change what, int index) {
  if (what != Change::PanelText) return false;
  if (std::find(heldPanels_.begin(), heldPanels_.end(), index) == heldPanels_.end()) heldPanels_.push_back(index);
  return true;
}

void StatusBarView::FlushHeld() {
  auto panels = std::move(heldPanels_);
  heldPanels_.clear();
  for (int i : panels) {
    if (i < bar_.PanelCount()) SetText(i);
  }
}

}  // namespace horone::win32

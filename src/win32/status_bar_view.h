// The status bar view: panels of the model's widths and texts. While a chat
// line is handled its texts are held back and set once each (FlushHeld);
// the grid view pauses its painting together with the grid's (grid_view.h).
#pragma once

#include <vector>

#include "win32/control_view.h"

namespace horone::win32 {

class StatusBarView : public ControlView {
 public:
  StatusBarView(FormWindow& window, StatusBar& model) : ControlView(window, model), bar_(model) {}
  void Apply(Change what, int index) override;
  bool Hold(Change what, int index) override;
  void FlushHeld(const std::vector<ControlView*>& held) override;
  void OnDpiChanged() override { SyncParts(); }

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  void SyncParts();
  void SetText(int panel);
  StatusBar& bar_;
  std::vector<int> heldPanels_;  // panels whose text changed
};

}  // namespace horone::win32

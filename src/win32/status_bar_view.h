// The status bar view: panels of the model's widths and texts. While a chat
// line is handled its texts are held back and set once each (FlushHeld);
// flushed with the grid, its painting pauses with the grid's (the form's
// paint pause, form_window.h).
#pragma once

#include <vector>

#include "win32/control_view.h"

namespace horone::win32 {

class StatusBarView : public ControlView {
 public:
  StatusBarView(FormWindow& window, StatusBar& model) : ControlView(window, model), bar_(model) {}
  void Apply(Change what, int index) override;
  bool Hold(Change what, int index) override;
  void FlushHeld() override;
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

// The combo box view: a drop-down combo box whose list the model fills; its
// edit field is subclassed too, since the key events come from there.
#pragma once

#include "win32/control_view.h"

namespace horone::win32 {

class ComboBoxView : public ControlView {
 public:
  ComboBoxView(FormWindow& window, ComboBox& model) : ControlView(window, model), combo_(model) {}
  void Apply(Change what, int index) override;
  void OnCommand(int code) override;
  bool OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnDpiChanged() override;

 protected:
  CreateArgs Args() const override;
  void Created() override;
  int ExtraHeight() const override;

 private:
  // A drop-down list shows the item of the model's text picked.
  void ShowPicked();
  void FillItems();
  ComboBox& combo_;
};

}  // namespace horone::win32

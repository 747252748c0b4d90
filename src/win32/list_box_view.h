// The list box view: a sorted list the model fills (10 000 names at start
// with one LB_INITSTORAGE and Direct adds), single selection.
#pragma once

#include "win32/control_view.h"

namespace horone::win32 {

class ListBoxView : public ControlView {
 public:
  ListBoxView(FormWindow& window, ListBox& model) : ControlView(window, model), list_(model) {}
  void Apply(Change what, int index) override;
  void OnCommand(int code) override;
  void OnDpiChanged() override;

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  void Fill();
  ListBox& list_;
};

}  // namespace horone::win32

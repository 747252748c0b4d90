// The simple controls: label, image, button, check box, and the two
// containers, panel ("TPanel") and group box, which pass their children's
// notifications on to the form.
#pragma once

#include "win32/control_view.h"

namespace horone::win32 {

// Registers the panel's window class "TPanel".
void RegisterPanelClass(HINSTANCE instance);

class LabelView : public ControlView {
 public:
  LabelView(FormWindow& window, Label& model) : ControlView(window, model) {}

 protected:
  CreateArgs Args() const override;
  void FitSize(HWND parent, int& width, int& height) const override;
};

// The program's icon, stretched to the control's size.
class ImageView : public ControlView {
 public:
  ImageView(FormWindow& window, Image& model) : ControlView(window, model) {}

 protected:
  CreateArgs Args() const override;
  void Created() override;
};

class ButtonView : public ControlView {
 public:
  ButtonView(FormWindow& window, Button& model) : ControlView(window, model), button_(model) {}
  void OnCommand(int code) override;

 protected:
  CreateArgs Args() const override;

 private:
  Button& button_;
};

class CheckBoxView : public ControlView {
 public:
  CheckBoxView(FormWindow& window, CheckBox& model) : ControlView(window, model), box_(model) {}
  void Apply(Change what, int index) override;
  void OnCommand(int code) override;

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  CheckBox& box_;
};

// msctls_progress32, from 0 to ProgressBar::kRange.
class ProgressBarView : public ControlView {
 public:
  ProgressBarView(FormWindow& window, ProgressBar& model) : ControlView(window, model), bar_(model) {}
  void Apply(Change what, int index) override;

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  ProgressBar& bar_;
};

class PanelView : public ControlView {
 public:
  PanelView(FormWindow& window, Panel& model) : ControlView(window, model), panel_(model) {}

 protected:
  CreateArgs Args() const override;
  void Created() override;

 private:
  Panel& panel_;
};

class GroupBoxView : public ControlView {
 public:
  GroupBoxView(FormWindow& window, GroupBox& model) : ControlView(window, model) {}
  bool OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 protected:
  CreateArgs Args() const override;
};

}  // namespace horone::win32

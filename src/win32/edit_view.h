// The edit view: a "TEdit" window (a superclass of the system edit that
// behaves exactly like it, so a hook library finds the hidden chat edit
// Edit1 as it would in a program built with the original class library),
// and the keys every one-line field of the program shares.
#pragma once

#include "win32/control_view.h"

namespace horone::win32 {

// Registers the window class "TEdit".
void RegisterEditClass(HINSTANCE instance);

// Enter in a one-line field (an edit, a combo box's edit field): it belongs
// to the field (it sends or adds), not to the dialog navigation, and makes
// no beep. True with `result` set for a message taken.
bool OneLineFieldKeys(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

class EditView : public ControlView {
 public:
  EditView(FormWindow& window, Edit& model) : ControlView(window, model), edit_(model) {}
  // EN_CHANGE: the text was replaced (typing, or WM_SETTEXT from another
  // program: the hook's chat lines). Handled batched: see FormWindow::RunBatched.
  void OnCommand(int code) override;
  bool OnControlMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  // The edit's text colour on the form's background.
  void Colour(HDC dc) const;

 protected:
  CreateArgs Args() const override;

 private:
  Edit& edit_;
};

}  // namespace horone::win32

// What every control view has: one real control rendering one control
// model. A view is made by MakeControlView for the model's kind; it creates
// its window (Args: class and styles), applies the model's changes (Apply),
// takes the commands and notifications its window sends the form
// (OnCommand, OnNotify) and the messages to its own window before the
// control sees them (OnControlMessage), and follows a change of DPI. A
// control's context menu opens where the control gets WM_CONTEXTMENU.
//
// The kinds, a room each:
//   simple_views   label, image, button, check box, panel, group box
//   edit_view      edit ("TEdit") and the keys of one-line fields
//   list_box_view  list box
//   combo_box_view combo box and its edit field
//   grid_view      the string grid as a virtual list view, whose flushes
//                  pause the form's painting during bursts, and the
//                  deferred current row (grid_paint, grid_input beside it)
//   status_bar_view status bar
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "widgets/widgets.h"
#include "win32/subclass.h"

namespace horone::win32 {

class FormWindow;

// The window class and styles a kind adds to those of every control.
struct CreateArgs {
  const wchar_t* className = L"Static";
  DWORD style = 0;
  DWORD exStyle = 0;
  bool tabStop = true;     // false: never a tab stop, whatever the model says
  bool withText = true;    // false: created without the caption
};

class ControlView : public MessageTarget {
 public:
  ControlView(FormWindow& window, Control& model) : window_(window), model_(model) {}
  ~ControlView() override = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  HWND Hwnd() const { return hwnd_; }
  Control& Model() const { return model_; }

  // Creates the control in `parent` with the command id `id` and fills it
  // from the model.
  void Create(HWND parent, int id);
  // Applies a change of the model. The base handles what every control has:
  // bounds, visibility, enabled state, caption, focus.
  virtual void Apply(Change what, int index);
  // While a batched handler runs: whether this change is held back until
  // FlushHeld (true), or applied at once (false).
  virtual bool Hold(Change, int) { return false; }
  // Applies the changes held back.
  virtual void FlushHeld() {}
  // Whether flushes of this view close together pause the painting of the
  // views flushed with it (the grid, during a burst of chat lines).
  virtual bool PausesPainting() const { return false; }
  // The form's paint pause: the window stops painting, and paints again
  // (what changed meanwhile) at its end.
  virtual void PausePainting();
  virtual void ResumePainting();
  // A WM_COMMAND notification code from this control.
  virtual void OnCommand(int) {}
  // A WM_NOTIFY from this control.
  virtual LRESULT OnNotify(NMHDR*) { return 0; }
  // The window's DPI changed: the font is set again; sizes of the kind here.
  virtual void OnDpiChanged() {}
  // Places the control where the model's bounds say, at the window's scale.
  void ApplyBounds();

  // A message to the control's windows before the control sees it: a
  // control's own WM_CONTEXTMENU opens its context menu here (through
  // FormWindow::ShowContextMenu), the rest is the kind's (OnControlMessage).
  bool OnMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) final;
  void OnDestroyed(HWND h) override;
  Dialogs& ErrorBox() const override;

 protected:
  // The kind's handling of a message to its windows before the control's
  // own procedure; true with `result` set when it goes no further.
  virtual bool OnControlMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  virtual CreateArgs Args() const = 0;
  // After creation: what the kind sets from its model.
  virtual void Created() {}
  // Pixels the window is taller than the model's bounds (a combo box's list).
  virtual int ExtraHeight() const { return 0; }
  // A label without a width is as wide as its text.
  virtual void FitSize(HWND, int&, int&) const {}

  FormWindow& window_;
  Control& model_;
  HWND hwnd_ = nullptr;
};

// The view of a model's kind.
std::unique_ptr<ControlView> MakeControlView(FormWindow& window, Control& model);

// The height of a list box's and a combo box's items, in layout units.
constexpr int kListItemHeight = 12;

// The modifier keys held now.
ShiftState CurrentShift();

// The key of a WM_KEYDOWN or WM_KEYUP, with the modifier keys held now.
struct KeyEvent {
  std::uint16_t key;
  ShiftState shift;
};
inline KeyEvent KeyEventOf(WPARAM wp) { return {static_cast<std::uint16_t>(wp), CurrentShift()}; }

// What every window follows of its model: visibility, enabled state,
// caption and focus. False for any other change.
bool ApplyCommonChange(HWND h, const Control& model, Change what);

}  // namespace horone::win32

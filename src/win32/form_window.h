// The window of a form: the main window, a modal box (About) or a modeless
// one (find). It owns the HWND of the form and one control view per control
// (control_view.h), routes the form's messages to them, and applies the
// models' changes, holding the grid's and the status bar's back while a
// chat line is handled (RunBatched).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ports/ports.h"
#include "widgets/widgets.h"
#include "win32/guarded.h"
#include "win32/handles.h"
#include "win32/menus.h"

namespace horone::win32 {

class ControlView;

struct FormWindowOptions {
  const wchar_t* className = L"";
  const Menu* mainMenu = nullptr;  // the menu bar's; the controls name their context menus (Control::PopupMenu)
  bool sizable = true;
  bool clientSized = false;  // the form's size is its client area (a dialog)
  HWND owner = nullptr;
  // The main form's: the application's window (application_window.h),
  // which owns it and carries the taskbar button. The form's minimise goes
  // there, and its attention request flashes that button.
  HWND application = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

class FormWindow : public ViewSink {
 public:
  FormWindow(HINSTANCE instance, Form& form, FormWindowOptions options, Dialogs& dialogs);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // The window classes of the controls ("TEdit", "TPanel").
  static void RegisterClasses(HINSTANCE instance);

  HWND Hwnd() const { return hwnd_; }
  // Centres the window on the screen and shows it.
  void Show();

  void Changed(Component& component, Change what, int index) override;

  // --- for the control views ---
  HINSTANCE Instance() const { return instance_; }
  HICON Icon() const { return options_.icon; }
  HFONT Font() const { return font_.Get(); }
  int S(int v) const { return MulDiv(v, dpi_, 96); }  // layout units to pixels
  int Unscaled(int px) const { return MulDiv(px, 96, dpi_); }  // pixels to layout units
  Rect Scaled(const Rect& r) const { return {S(r.left), S(r.top), S(r.width), S(r.height)}; }
  SIZE TextSize(HWND h, const std::wstring& text) const;
  // The height a text needs in the window's font when it wraps at whole
  // words within `width` pixels.
  int WrappedTextHeight(HWND h, const std::wstring& text, int width) const;
  void Run(const std::function<void()>& handler) { Guarded(dialogs_, handler); }
  // Where the errors of the form's handlers are shown.
  Dialogs& ErrorBox() const { return dialogs_; }
  // Runs a handler whose grid and status-bar changes reach the windows
  // together once it has ended: one item count, one redraw of the changed
  // rows, one auto-scroll and one text per panel, however many the model made.
  void RunBatched(const std::function<void()>& handler);
  // Whether the painting of the views flushed last is paused (a burst of
  // chat lines): what would only show (the current row's selection and
  // scroll) may wait for the pause's end.
  bool PaintPaused() const { return paintPaused_; }
  // While a Quiet lives, the controls' notifications are the program's own
  // changes, not the user's, and raise no events.
  class Quiet {
   public:
    explicit Quiet(FormWindow& w) : depth_(w.quiet_) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    int& depth_;
  };
  bool Quieted() const { return quiet_ > 0; }
  // `h` (a control or a part of one, like a combo box's edit field) is `view`'s.
  void Register(HWND h, ControlView& view) { controls_[h] = &view; }
  // `h`, a control's window, got the keyboard focus: it gets it back when
  // the form is activated again.
  void ControlFocused(HWND h) { focused_ = h; }
  void Unregister(HWND h) { controls_.erase(h); }
  // Opens the context menu of the control `target`, at a screen point
  // (-1, -1: from the keyboard); false when it has none.
  bool ShowContextMenu(HWND target, LPARAM lp);
  // The form's own handling of a message a container passes on.
  LRESULT HandleFormMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  void CreateChildren(Control& parent, HWND parentHwnd);
  ControlView* ViewOf(const Component& c) const;
  void ApplyFormBounds();
  void OnCommand(WPARAM wp, LPARAM lp);
  LRESULT OnNotify(NMHDR* hdr);
  void OnCtlColor(HDC dc, HWND control);
  void OnSize();
  void OnDpiChanged(int dpi, const RECT& suggested);
  // The form asked for attention: while no window of ホロネ's is in front,
  // the taskbar button flashes until the user brings the window forward.
  void FlashIfBehind();
  void StopFlashing();
  // The window whose taskbar button is the program's.
  HWND TaskbarWindow() const { return options_.application ? options_.application : hwnd_; }
  // The focus back on the control that had it last, or on the first
  // control of the tab order (as the class library's forms do on activation).
  void RestoreFocus();
  HWND FirstControl() const;
  void FocusFirstControl();
  // A new font at the window's DPI; returns the one it replaces, for the
  // caller to let go once no window uses it.
  OwnedFont MakeFont();
  // form_flush.cpp: the held changes applied together; flushes closer
  // together than kBurstMs pause the painting of the views flushed (the
  // grid and the status bar with it) until kRedrawMs after the pause began
  // (the form's timer, or the next flush when a stream of sent messages
  // leaves no room for WM_TIMER).
  void Flush();
  void BeginPaintPause(const std::vector<ControlView*>& held, ULONGLONG now);
  void EndPaintPause();
  // window_show.cpp: the modal and modeless boxes.
  void RunModal();
  void ShowModeless();
  Button* DefaultButton() const;

  HINSTANCE instance_;
  Form& form_;
  FormWindowOptions options_;
  Dialogs& dialogs_;
  Menus menus_;
  HWND hwnd_ = nullptr;
  HWND focused_ = nullptr;  // the control that had the focus last
  OwnedFont font_;
  std::vector<std::unique_ptr<ControlView>> views_;
  std::unordered_map<const Component*, ControlView*> viewOf_;
  std::unordered_map<HWND, ControlView*> controls_;
  std::vector<ControlView*> held_;  // views holding changes while a batched handler runs
  int batching_ = 0;
  // The paint pause.
  static constexpr UINT_PTR kPaintPauseTimer = 1;
  static constexpr ULONGLONG kBurstMs = 50;
  static constexpr UINT kRedrawMs = 100;
  bool paintPaused_ = false;
  std::vector<ControlView*> paused_;  // the views whose painting is paused
  ULONGLONG lastBurst_ = 0;           // the last flush of a view that pauses painting
  ULONGLONG pauseStart_ = 0;
  int quiet_ = 0;
  int dpi_ = 96;
  bool modal_ = false;
  bool flashing_ = false;
  int nextId_ = 1000;
};

}  // namespace horone::win32

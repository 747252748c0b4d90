// The subclassing registry: the view's own procedure in front of each of its
// controls, and Direct, the call that hands a message to a control's own
// procedure at once.
//
// Why not SetWindowSubclass (comctl32): it looks its data up with GetProp on
// every message to every subclassed window, and under Wine each GetProp is a
// request to the wine server, a round trip between processes. Measured with
// bench/win32/platform_bench.cpp (bench/README.md): a message to an own
// window costs 0.3 µs plain and 84 µs through SetWindowSubclass; filling a
// list box with 10 000 names 17 ms plain and 876 ms subclassed. So the view
// swaps GWLP_WNDPROC itself and keeps the original procedures in a map of
// its own. Do not "fix" this back to SetWindowSubclass.
//
// Why Direct: SendMessageW to a window of the own thread passes the global
// WH_CALLWNDPROC hook (the game's HOROHK.DLL and the stand-in install one),
// three wine-server requests a message. The view's own messages to its own
// controls (filling lists, item counts, redraws, panel texts) need neither
// the hook nor the view's own procedure, so they go straight to the
// control's procedure with CallWindowProcW.
#pragma once

#include <windows.h>

#include "ports/ports.h"

namespace horone::win32 {

// What the view's procedure hands a control's messages to.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // A message to `h` before the control's own procedure sees it; returns
  // true with `result` set when it was handled and goes no further.
  virtual bool OnMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) = 0;
  // `h` is being destroyed; its original procedure is back in place.
  virtual void OnDestroyed(HWND h) = 0;
  // Where an error out of OnMessage is shown (the backstop, guarded.h).
  virtual Dialogs& ErrorBox() const = 0;
};

// Puts the view's procedure in front of `h`'s own, handing its messages to
// `target` first. A window subclassed already stays as it is. Every window
// of the program is made and used by the one UI thread.
void Subclass(HWND h, MessageTarget& target);

// A message to one of the program's own controls, handed to the control's
// own procedure at once (as SendMessageW does within the thread, without
// passing the thread's message hooks or the view's procedure).
LRESULT Direct(HWND h, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace horone::win32

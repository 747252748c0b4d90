// The guarded dispatcher: every event handler of the program runs through
// here, as the application's default handler would run it, and every window
// procedure of the program ends in the backstop, so that no exception ever
// leaves a window procedure into the system.
#pragma once

#include <windows.h>

#include <functional>

#include "ports/ports.h"

namespace horone::win32 {

// Runs an event handler: an error is shown in the error box (the standard
// error icon) and the event loop carries on.
void Guarded(Dialogs& dialogs, const std::function<void()>& handler);

// Shows the exception being handled (inside a catch) in the error box, as
// Guarded shows it. An exception that is not an error of the program's
// kinds (UserError, out of memory, std::exception) is a programming error:
// it ends the program here rather than unwinding into the system.
void ShowCaughtError(Dialogs& dialogs) noexcept;

// The end of a window procedure: `work()` answers the message; an error
// that comes out of it is shown as Guarded shows it, and the message is
// answered with 0. (A template, not a std::function: it runs for every
// message of every window.)
template <class Work>
LRESULT Backstop(Dialogs& dialogs, Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    ShowCaughtError(dialogs);
    return 0;
  }
}

}  // namespace horone::win32

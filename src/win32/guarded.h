// The guarded dispatcher: every event handler of the program runs through
// here, as the application's default handler would run it.
#pragma once

#include <functional>

#include "ports/ports.h"

namespace horone::win32 {

// Runs an event handler: an error is shown in the error box (the standard
// error icon) and the event loop carries on. No exception ever leaves a window procedure.
void Guarded(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace horone::win32

#include "win32/guarded.h"

#include <exception>
#include <new>

#include "base/error.h"

namespace horone::win32 {

void ShowCaughtError(Dialogs& dialogs) noexcept {
  try {
    try {
      throw;
    } catch (const UserError& e) {
      dialogs.ShowError(e.what());
    } catch (const std::bad_alloc&) {
      dialogs.ShowError("メモリが不足しています");
    } catch (const std::exception& e) {
      dialogs.ShowError(e.what());
    }
  } catch (const std::exception&) {
    // The box itself could not be shown (no memory for its text): the
    // event loop carries on all the same.
  }
}

void Guarded(Dialogs& dialogs, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception&) {
    ShowCaughtError(dialogs);
  }
}

}  // namespace horone::win32

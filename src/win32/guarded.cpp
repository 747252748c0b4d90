#include "win32/guarded.h"

#include <exception>
#include <new>

#include "base/error.h"

namespace horone::win32 {

void Guarded(Dialogs& dialogs, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const UserError& e) {
    dialogs.ShowError(e.what());
  } catch (const std::bad_alloc&) {
    dialogs.ShowError("メモリが不足しています");
  } catch (const std::exception& e) {
    dialogs.ShowError(e.what());
  }
}

}  // namespace horone::win32

// Auto-spectate: walk the lobby's table list from the top, try each table in
// play until the table window opens, dismissing the failure dialog between.
#include "game/auto_spectate.h"

#include "base/keys.h"
#include "base/text.h"
#include "game/countdown.h"
#include "game/game_windows.h"

namespace horone {

namespace {
constexpr int kMaxWaitPasses = 5000;

void Click(GameDesktop& d, WindowHandle button) {
  d.SendMouseButton(button, true);
  d.SendMouseButton(button, false);
}

// Re-enables the menu item however the run ends.
struct RunGuard {
  MenuItem& item;
  bool& running;
  ~RunGuard() {
    running = false;
    item.SetEnabled(true);
  }
};
}  // namespace

void AutoSpectate::Run() {
  if (running_) return;
  auto& d = platform_.desktop;
  auto& pump = platform_.pump;

  trigger_.SetEnabled(false);
  running_ = true;
  RunGuard guard{trigger_, running_};

  if (FindTableWindow(d)) return;

  const WindowHandle lobby = FindLobby(d);
  const WindowHandle list = FindTableList(d, lobby);
  pump.Sleep(500);
  const WindowHandle spectate = FindSpectateButton(d, lobby);
  pump.Sleep(500);

  const int count = d.ListCount(list);
  for (int i = 0; i < count; ++i) {
    const int selected = d.ListSelect(list, i);
    // The item is read whole, whatever its length.
    const std::string text = d.ListItemText(list, selected);
    if (Pos("プレイ中", text) == 0) continue;

    Click(d, spectate);
    pump.Sleep(1000);

    WindowHandle failure = 0, table = 0;
    int passes = 0;
    do {
      pump.ProcessMessages();
      failure = FindFailureDialog(d);
      if (failure) {
        const WindowHandle ok = FindOkButton(d, failure);
        pump.ProcessMessages();
        pump.Sleep(500);
        Click(d, ok);
        passes = kMaxWaitPasses;
      }
      table = FindTableWindow(d);
      ++passes;
    } while (!table && passes < kMaxWaitPasses);

    if (failure) continue;

    d.PostKey(table, true, kKeyF4);
    d.PostKey(table, false, kKeyF4);
    CountdownTicks = 0;
    break;
  }
}

}  // namespace horone

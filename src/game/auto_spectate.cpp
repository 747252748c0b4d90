// Auto-spectate: walk the lobby's table list from the top, try each table in
// play until the table window opens, dismissing the failure dialog between.
#include "game/auto_spectate.h"

#include "base/keys.h"
#include "base/text.h"
#include "game/countdown.h"
#include "game/game_windows.h"

namespace horone {

namespace {
// The wait after a click ends when the table window or the failure dialog
// appears; without either, only once it has run at least this many passes
// and this long since the click, whichever comes later. The passes alone
// would make the wait as long as the machine is fast (a fraction of a
// second on one, seconds on another), shorter than a server may take.
constexpr int kMinWaitPasses = 5000;
constexpr std::int64_t kMinWaitMs = 5000;
// Between passes the run waits for events this long at most, so that it does
// not hold the processor while the game's answer is on its way. Once the
// time is done, the passes still missing follow without waiting (a wait of
// 1 ms lasts a whole timer tick on some systems, 5000 of them over a minute).
constexpr int kPassWaitMs = 1;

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
    const std::int64_t clickedAt = platform_.clock.Milliseconds();
    auto elapsed = [&] { return platform_.clock.Milliseconds() - clickedAt; };
    pump.Sleep(1000);

    WindowHandle failure = 0, table = 0;
    for (int passes = 0;;) {
      if (passes > 0) pump.WaitForEvents(elapsed() < kMinWaitMs ? kPassWaitMs : 0);
      pump.ProcessMessages();
      failure = FindFailureDialog(d);
      if (failure) {
        const WindowHandle ok = FindOkButton(d, failure);
        pump.ProcessMessages();
        pump.Sleep(500);
        Click(d, ok);
      }
      table = FindTableWindow(d);
      ++passes;
      // A pass that met the failure dialog is the last.
      if (table || failure) break;
      if (passes >= kMinWaitPasses && elapsed() >= kMinWaitMs) break;
    }

    if (failure) continue;

    d.PostKey(table, true, kKeyF4);
    d.PostKey(table, false, kKeyF4);
    CountdownTicks = 0;
    break;
  }
}

}  // namespace horone

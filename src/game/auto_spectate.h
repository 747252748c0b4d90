// Auto-spectate: every ten minutes (Timer1) or on demand (menu 自動観戦),
// walk the lobby's table list from the top and try each table in play until
// the table window opens, dismissing the failure dialog between. The menu
// item is disabled while a run goes on; runs never nest.
#pragma once

#include "ports/ports.h"
#include "widgets/menu.h"

namespace horone {

class AutoSpectate {
 public:
  // `trigger`: the menu item that starts a run, disabled while it goes on.
  AutoSpectate(Platform& platform, MenuItem& trigger) : platform_(platform), trigger_(trigger) {}
  // A run goes on (it handles pending events while it waits).
  bool Running() const { return running_; }
  // Runs once, unless a run goes on already.
  void Run();

 private:
  Platform& platform_;
  MenuItem& trigger_;
  bool running_ = false;
};

}  // namespace horone

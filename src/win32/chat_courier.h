// The chat courier of the running program: a worker thread that delivers
// the chat lines into the game one after the other (DeliverChatLine), so
// that the user-interface thread never waits on a busy game. A line the game
// did not take comes back by a message posted to a message-only window of
// the user-interface thread.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ports/ports.h"
#include "win32/handles.h"
#include "win32/message_window.h"

namespace horone::win32 {

class WindowsChatCourier : public ChatCourier {
 public:
  // Made on the user-interface thread, whose message loops receive the
  // lines that come back.
  // A returned line's handler runs guarded: its errors go to `errorBox`.
  WindowsChatCourier(HINSTANCE instance, Dialogs& errorBox);
  // Gives the worker at most kExitWaitMs to end (it may be inside a wait on
  // the game); lines not yet started are dropped. A worker still waiting
  // then ends with the process.
  ~WindowsChatCourier() override;
  WindowsChatCourier(const WindowsChatCourier&) = delete;
  WindowsChatCourier& operator=(const WindowsChatCourier&) = delete;

  void Send(const std::string& text) override;

  static constexpr DWORD kExitWaitMs = 1000;

 private:
  struct Shared;  // the queue and the returned lines, shared with the worker
  static DWORD WINAPI Work(void* shared);
  void TakeReturned();

  std::shared_ptr<Shared> shared_;
  Dialogs& errorBox_;
  MessageWindow window_;
  OwnedHandle thread_;
};

}  // namespace horone::win32

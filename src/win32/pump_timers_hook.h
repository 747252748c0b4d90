// The event pump (the main loop's dispatch, the waits), the thread timers
// and the hook library.
#pragma once

#include <windows.h>

#include <functional>
#include <unordered_map>
#include <vector>

#include "ports/ports.h"

namespace horone::win32 {

class MessagePump : public EventPump {
 public:
  void SetDialogWindow(HWND w) { dialog_ = w; }
  // A modeless box with Tab, Enter and Escape keys as in a dialog.
  void AddModelessBox(HWND w) { boxes_.push_back(w); }
  void ProcessMessages() override;
  // Waits, answering the messages other programs send meanwhile (a chat
  // line from the hook, a check that the window still responds), so that
  // the window never stops responding for the length of a wait; nothing
  // posted (no input, no timer) is handled before the wait ends.
  void Sleep(int milliseconds) override;
  void WaitForEvents(int milliseconds) override;
  // Translates and dispatches one message, with the keyboard navigation of
  // the main window.
  void Dispatch(MSG& msg);

 private:
  HWND dialog_ = nullptr;
  std::vector<HWND> boxes_;
};

// Thread timers (SetTimer without a window): their WM_TIMER is dispatched
// by every message loop of the thread (the main loop, a modal box's, a
// message box's), which calls the timer's procedure.
class ThreadTimers : public Timers {
 public:
  // Each due callback runs guarded: its errors go to `errorBox`, and none
  // leaves the timer's procedure.
  explicit ThreadTimers(Dialogs& errorBox);
  ~ThreadTimers() override;
  ThreadTimers(const ThreadTimers&) = delete;
  ThreadTimers& operator=(const ThreadTimers&) = delete;
  void Start(std::uintptr_t id, int intervalMs, std::function<void()> due) override;
  void Stop(std::uintptr_t id) override;

 private:
  static void CALLBACK Due(HWND, UINT, UINT_PTR systemId, DWORD);
  struct Entry {
    UINT_PTR systemId;
    std::function<void()> due;
  };
  std::unordered_map<std::uintptr_t, Entry> timers_;
  Dialogs& errorBox_;
};

class HookDll : public HookLibrary {
 public:
  std::int32_t Install(std::int32_t argument) override;
  void Uninstall() override;
};

}  // namespace horone::win32

// The BackgroundWork port: a worker thread per run, and the message-only
// window through which its steps reach the user-interface thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "ports/ports.h"
#include "win32/message_window.h"

namespace horone::win32 {

class WindowsBackgroundWork : public BackgroundWork {
 public:
  // Made on the user-interface thread; a step's errors go to `errorBox`.
  WindowsBackgroundWork(HINSTANCE instance, Dialogs& errorBox);
  // Stops a run and gives its thread at most kExitWaitMs to end (a read of
  // a file on a slow share may hold it); a thread still running then ends
  // with the process.
  ~WindowsBackgroundWork() override;
  WindowsBackgroundWork(const WindowsBackgroundWork&) = delete;
  WindowsBackgroundWork& operator=(const WindowsBackgroundWork&) = delete;

  void Run(std::function<void(Job& job)> work) override;
  // Never waits: the run's thread sees the stop between two pieces of a
  // file and ends there; whatever it posts after the stop is dropped.
  void Stop() override;

  static constexpr DWORD kExitWaitMs = 1000;

 private:
  struct Shared;  // the posted steps, shared with the runs' threads
  struct RunState;
  static DWORD WINAPI Work(void* run);
  void RunSteps();

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<RunState> run_;  // the last run
  Dialogs& errorBox_;
  MessageWindow window_;
};

}  // namespace horone::win32

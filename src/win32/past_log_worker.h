// The BackgroundWork port: a worker thread per run, and the message-only
// window through which its steps reach the user-interface thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "ports/ports.h"
#include "win32/handles.h"

namespace horone::win32 {

class WindowsBackgroundWork : public BackgroundWork {
 public:
  // Made on the user-interface thread; a step's errors go to `errorBox`.
  WindowsBackgroundWork(HINSTANCE instance, Dialogs& errorBox);
  // Stops a run and waits for its thread.
  ~WindowsBackgroundWork() override;
  WindowsBackgroundWork(const WindowsBackgroundWork&) = delete;
  WindowsBackgroundWork& operator=(const WindowsBackgroundWork&) = delete;

  void Run(std::function<void(Job& job)> work) override;
  void Stop() override;

 private:
  class RunJob;
  static DWORD WINAPI Work(void* self);
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  void RunSteps();

  HWND window_ = nullptr;
  Dialogs& errorBox_;
  OwnedHandle thread_;
  std::function<void(Job&)> work_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::deque<std::function<void()>> steps_;  // posted, not yet run
  bool announced_ = false;                   // a message for the steps is on its way
};

}  // namespace horone::win32

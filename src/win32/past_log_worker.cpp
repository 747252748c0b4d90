#include "win32/past_log_worker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "base/error.h"
#include "win32/guarded.h"
#include "win32/handles.h"

namespace horone::win32 {

namespace {
constexpr wchar_t kWindowClass[] = L"HoroneBackgroundWork";
constexpr UINT kMsgSteps = WM_APP + 2;
// A run waits while this many steps wait for the user-interface thread, so
// a search never runs far ahead of what the window shows.
constexpr std::size_t kMostWaiting = 16;
// The steps of one message take at most this long; the rest follow in the
// next, so the window's own messages (input, paint) come between.
constexpr DWORD kStepsSliceMs = 10;
}  // namespace

// Lives as long as the longest of the port and the runs' threads.
struct WindowsBackgroundWork::Shared {
  std::mutex mutex;
  std::condition_variable taken;            // steps were taken, or a run stopped
  std::deque<std::function<void()>> steps;  // posted by the current run, not yet run
  std::uint64_t current = 0;                // the run whose steps are taken
  bool announced = false;                   // a message for the steps is on its way
  HWND window = nullptr;                    // null once the port is gone
};

struct WindowsBackgroundWork::RunState : Job {
  std::shared_ptr<Shared> shared;
  std::uint64_t number = 0;
  std::atomic<bool> stopping{false};
  std::function<void(Job&)> work;
  OwnedHandle thread;
  bool Stopping() const override { return stopping.load(std::memory_order_relaxed); }
  void Post(std::function<void()> step) override {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->taken.wait(lock, [&] {
      return Stopping() || shared->current != number || !shared->window || shared->steps.size() < kMostWaiting;
    });
    if (Stopping() || shared->current != number || !shared->window) return;
    shared->steps.push_back(std::move(step));
    // One message at a time: the steps that pile up meanwhile go with it.
    if (!shared->announced) shared->announced = PostMessageW(shared->window, kMsgSteps, 0, 0) != 0;
  }
};

WindowsBackgroundWork::WindowsBackgroundWork(HINSTANCE instance, Dialogs& errorBox)
    : shared_(std::make_shared<Shared>()),
      errorBox_(errorBox),
      window_(instance, kWindowClass, kMsgSteps, errorBox, [this] { RunSteps(); }) {
  if (!window_) throw UserError("検索の準備ができません");
  shared_->window = window_.Get();
}

WindowsBackgroundWork::~WindowsBackgroundWork() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->window = nullptr;
  }
  shared_->taken.notify_all();
  if (run_ && run_->thread) WaitForSingleObject(run_->thread.Get(), kExitWaitMs);
}

void WindowsBackgroundWork::Run(std::function<void(Job& job)> work) {
  Stop();
  auto run = std::make_shared<RunState>();
  run->shared = shared_;
  run->work = std::move(work);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    run->number = ++shared_->current;
  }
  // The thread holds the run (and through it the shared steps) itself.
  auto* held = new std::shared_ptr<RunState>(run);
  run->thread.Reset(CreateThread(nullptr, 0, &Work, held, 0, nullptr));
  if (!run->thread) {
    delete held;
    throw UserError("検索を始められません");
  }
  run_ = std::move(run);
}

void WindowsBackgroundWork::Stop() {
  if (run_) run_->stopping = true;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    ++shared_->current;  // the stopped run's steps, queued or still to come, are dropped
    shared_->steps.clear();
  }
  shared_->taken.notify_all();  // a run waiting to post ends
}

DWORD WINAPI WindowsBackgroundWork::Work(void* param) {
  const std::shared_ptr<RunState> run = *static_cast<std::shared_ptr<RunState>*>(param);
  delete static_cast<std::shared_ptr<RunState>*>(param);
  try {
    run->work(*run);
  } catch (...) {  // out of memory for the results: the run ends with what it posted
  }
  return 0;
}

void WindowsBackgroundWork::RunSteps() {
  const DWORD began = GetTickCount();
  for (;;) {
    std::function<void()> step;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->steps.empty()) {
        shared_->announced = false;
        return;
      }
      if (GetTickCount() - began >= kStepsSliceMs) {
        // The rest in the next message, after the window's own.
        shared_->announced = PostMessageW(window_.Get(), kMsgSteps, 0, 0) != 0;
        return;
      }
      step = std::move(shared_->steps.front());
      shared_->steps.pop_front();
    }
    shared_->taken.notify_all();
    Guarded(errorBox_, step);
    // A chat line the hook library sends meanwhile (a sent WM_SETTEXT) is
    // taken between two steps, not after the slice: PeekMessage hands the
    // sent messages that wait to their windows.
    MSG pending;
    PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace horone::win32

#include "win32/past_log_worker.h"

#include "base/error.h"
#include "win32/guarded.h"

namespace horone::win32 {

namespace {
constexpr wchar_t kWindowClass[] = L"HoroneBackgroundWork";
constexpr UINT kMsgSteps = WM_APP + 2;
}  // namespace

class WindowsBackgroundWork::RunJob : public Job {
 public:
  explicit RunJob(WindowsBackgroundWork& owner) : owner_(owner) {}
  bool Stopping() const override { return owner_.stopping_.load(std::memory_order_relaxed); }
  void Post(std::function<void()> step) override {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    if (Stopping()) return;
    owner_.steps_.push_back(std::move(step));
    // One message at a time: the steps that pile up meanwhile go with it.
    if (!owner_.announced_) owner_.announced_ = PostMessageW(owner_.window_, kMsgSteps, 0, 0) != 0;
  }

 private:
  WindowsBackgroundWork& owner_;
};

WindowsBackgroundWork::WindowsBackgroundWork(HINSTANCE instance, Dialogs& errorBox) : errorBox_(errorBox) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (!window_) throw UserError("検索の準備ができません");
}

WindowsBackgroundWork::~WindowsBackgroundWork() {
  Stop();
  DestroyWindow(window_);
}

void WindowsBackgroundWork::Run(std::function<void(Job& job)> work) {
  Stop();
  stopping_ = false;
  work_ = std::move(work);
  thread_.Reset(CreateThread(nullptr, 0, &Work, this, 0, nullptr));
  if (!thread_) throw UserError("検索を始められません");
}

void WindowsBackgroundWork::Stop() {
  stopping_ = true;
  if (thread_) {
    WaitForSingleObject(thread_.Get(), INFINITE);  // it asks between pieces of a file
    thread_.Reset();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.clear();
}

DWORD WINAPI WindowsBackgroundWork::Work(void* param) {
  auto* self = static_cast<WindowsBackgroundWork*>(param);
  RunJob job(*self);
  try {
    self->work_(job);
  } catch (...) {  // out of memory for the results: the run ends with what it posted
  }
  return 0;
}

void WindowsBackgroundWork::RunSteps() {
  std::deque<std::function<void()>> steps;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    steps.swap(steps_);
    announced_ = false;
  }
  for (auto& step : steps) {
    // A step may stop the run (the window closed by its handler).
    if (stopping_) return;
    Guarded(errorBox_, step);
  }
}

LRESULT CALLBACK WindowsBackgroundWork::WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  if (msg == kMsgSteps) {
    auto* self = reinterpret_cast<WindowsBackgroundWork*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return 0;
    return Backstop(self->errorBox_, [self] {
      self->RunSteps();
      return LRESULT{0};
    });
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace horone::win32

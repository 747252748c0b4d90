#include "win32/chat_courier.h"

#include <mutex>

#include "base/error.h"
#include "game/chat_sender.h"
#include "win32/guarded.h"
#include "win32/game_desktop.h"

namespace horone::win32 {

namespace {
constexpr wchar_t kWindowClass[] = L"HoroneChatCourier";
constexpr UINT kMsgReturned = WM_APP + 1;
}  // namespace

// Lives as long as the longer of the courier and its worker: a worker still
// waiting on the game at exit holds it until the process ends.
struct WindowsChatCourier::Shared {
  std::mutex mutex;
  std::deque<std::string> queue;     // lines to deliver, first first
  std::deque<std::string> returned;  // lines the game did not take
  OwnedHandle wake;                  // auto-reset: a line was queued or the end asked for
  bool stopping = false;
  HWND window = nullptr;             // where a returned line is announced
  Desktop desktop;                   // the worker's own: it keeps no state
};

WindowsChatCourier::WindowsChatCourier(HINSTANCE instance, Dialogs& errorBox)
    : shared_(std::make_shared<Shared>()),
      errorBox_(errorBox),
      window_(instance, kWindowClass, kMsgReturned, errorBox, [this] { TakeReturned(); }) {
  shared_->wake.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!window_ || !shared_->wake) throw UserError("送信の準備ができません");
  shared_->window = window_.Get();
  // The worker holds its own reference to the shared state.
  auto* held = new std::shared_ptr<Shared>(shared_);
  thread_.Reset(CreateThread(nullptr, 0, &Work, held, 0, nullptr));
  if (!thread_) {
    delete held;
    throw UserError("送信の準備ができません");
  }
}

WindowsChatCourier::~WindowsChatCourier() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    shared_->window = nullptr;
  }
  SetEvent(shared_->wake.Get());
  WaitForSingleObject(thread_.Get(), kExitWaitMs);
}

void WindowsChatCourier::Send(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue.push_back(text);
  }
  SetEvent(shared_->wake.Get());
}

DWORD WINAPI WindowsChatCourier::Work(void* param) {
  const std::shared_ptr<Shared> shared = *static_cast<std::shared_ptr<Shared>*>(param);
  delete static_cast<std::shared_ptr<Shared>*>(param);
  for (;;) {
    std::string text;
    {
      std::unique_lock<std::mutex> lock(shared->mutex);
      if (shared->stopping) return 0;
      if (shared->queue.empty()) {
        lock.unlock();
        WaitForSingleObject(shared->wake.Get(), INFINITE);
        continue;
      }
      text = std::move(shared->queue.front());
      shared->queue.pop_front();
    }
    ChatDelivery result = ChatDelivery::NoInput;
    try {
      result = DeliverChatLine(shared->desktop, text, [](int ms) { ::Sleep(static_cast<DWORD>(ms)); });
    } catch (...) {  // out of memory for a text: the line is not sent
      result = ChatDelivery::NotTaken;
    }
    if (result != ChatDelivery::NotTaken && result != ChatDelivery::Gone) continue;
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (!shared->window) continue;
    shared->returned.push_back(std::move(text));
    PostMessageW(shared->window, kMsgReturned, 0, 0);
  }
}

void WindowsChatCourier::TakeReturned() {
  std::deque<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    lines.swap(shared_->returned);
  }
  for (const std::string& text : lines) {
    Guarded(errorBox_, [&] { NotSent(text); });
  }
}

}  // namespace horone::win32

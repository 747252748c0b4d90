// The models' changes reaching the windows: applied at once, or held back
// while a chat line is handled (RunBatched) and flushed together at its
// end, with the paint pause during bursts.
#include "win32/form_window.h"

#include <algorithm>

#include "win32/control_view.h"

namespace horone::win32 {

void FormWindow::Changed(Component& component, Change what, int index) {
  switch (what) {
    case Change::Close:
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
      return;
    case Change::ShowModal:
      RunModal();
      return;
    case Change::Show:
      ShowModeless();
      return;
    case Change::Attention:
      FlashIfBehind();
      return;
    default:
      break;
  }
  if (&component == &form_) {
    Quiet q(*this);
    if (what == Change::Bounds) ApplyFormBounds();
    else ApplyCommonChange(hwnd_, form_, what);
    return;
  }
  ControlView* view = ViewOf(component);
  if (!view || !view->Hwnd()) return;
  if (batching_ > 0 && view->Hold(what, index)) {
    // Held back until the handler has ended; the model stays the truth.
    if (std::find(held_.begin(), held_.end(), view) == held_.end()) held_.push_back(view);
    return;
  }
  Quiet q(*this);
  view->Apply(what, index);
}

void FormWindow::RunBatched(const std::function<void()>& handler) {
  // Flushed on the way out, before an error's message box is shown.
  struct Flusher {
    FormWindow& window;
    ~Flusher() {
      if (--window.batching_ != 0) return;
      try {
        window.Flush();
      } catch (...) {  // out of memory for a text: the windows catch up with the next change
      }
    }
  };
  ++batching_;
  Run([&] {
    Flusher flusher{*this};
    handler();
  });
}

void FormWindow::Flush() {
  if (held_.empty()) return;
  auto held = std::move(held_);
  held_.clear();
  Quiet q(*this);
  const ULONGLONG now = GetTickCount64();
  // A pause the timer could not end (a stream of sent messages leaves no
  // room for WM_TIMER) ends here.
  if (paintPaused_ && now - pauseStart_ >= kRedrawMs) EndPaintPause();
  if (std::any_of(held.begin(), held.end(), [](const ControlView* v) { return v->PausesPainting(); })) {
    if (!paintPaused_ && now - lastBurst_ < kBurstMs) BeginPaintPause(held, now);
    lastBurst_ = now;
  }
  for (ControlView* view : held) {
    if (view->Hwnd()) view->FlushHeld();
  }
}

void FormWindow::BeginPaintPause(const std::vector<ControlView*>& held, ULONGLONG now) {
  // The views flushed together stop painting together (the grid, and the
  // status bar with it); their texts and item counts are set meanwhile, so
  // what other programs read stays right.
  for (ControlView* view : held) {
    if (!view->Hwnd()) continue;
    view->PausePainting();
    paused_.push_back(view);
  }
  paintPaused_ = true;
  pauseStart_ = now;
  SetTimer(hwnd_, kPaintPauseTimer, kRedrawMs, nullptr);
}

void FormWindow::EndPaintPause() {
  KillTimer(hwnd_, kPaintPauseTimer);
  if (!paintPaused_) return;
  paintPaused_ = false;
  auto paused = std::move(paused_);
  paused_.clear();
  for (ControlView* view : paused) {
    if (view->Hwnd()) view->ResumePainting();
  }
}

}  // namespace horone::win32

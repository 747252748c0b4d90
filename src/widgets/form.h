// A top-level window and its timers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "widgets/control.h"

namespace horone {

class Timer : public Component {
 public:
  Timer(std::string name, int intervalMs) : Component(std::move(name)), interval_(intervalMs) {}
  std::function<void()> onTimer;
  int Interval() const { return interval_; }
  // A disabled timer's schedule goes on, and raises nothing while it is off.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  void Fire() {
    if (enabled_ && onTimer) onTimer();
  }

 private:
  int interval_;
  bool enabled_ = true;
};

// A top-level window. Width and height are the outer size; the client area
// is what the frame leaves (the frame's size comes from the view).
class Form : public Control {
 public:
  Form(std::string name, std::string caption, int width, int height);
  std::function<void()> onCreate, onClose, onShow;

  int Width() const { return Bounds().width; }
  int Height() const { return Bounds().height; }
  void SetWidth(int w);
  void SetHeight(int h);
  // The client area in layout units: the layout is made for 96 pixels per
  // inch, while the outer size and the frame are real pixels. Worked out in
  // 64 bits and held within ±kMaxClientExtent, so that any size the settings
  // file holds (up to the ends of the 32-bit range) lays out without the
  // layout's sums overflowing; no real window comes near that extent.
  static constexpr int kMaxClientExtent = 1 << 27;
  int ClientWidth() const { return ClientExtent(Bounds().width, frameWidth_); }
  int ClientHeight() const { return ClientExtent(Bounds().height, frameHeight_); }
  int Dpi() const { return dpi_; }
  void SetDpi(int dpi) { dpi_ = dpi > 0 ? dpi : 96; }
  // The frame's size (borders, title bar, menu bar) as the platform draws it.
  void SetFrame(int frameWidth, int frameHeight) {
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
  }
  // The real window's outer size changed (user resize, or a set size).
  void PlatformResized(int width, int height);
  // Asks for the window to be closed. Without a view, closing is simulated:
  // the close event runs at once. A modeless box is hidden, not destroyed:
  // its close event runs each time, and it can be shown again.
  void Close();
  void ShowModal() { Notify(Change::ShowModal); }
  void Show() { Notify(Change::Show); }
  // Asks for the user's attention: while none of the program's windows is
  // in front, the window's taskbar button flashes until the user brings it
  // to the front; otherwise nothing happens.
  void RequestAttention() { Notify(Change::Attention); }
  bool Closed() const { return closed_; }
  // The real window closed (its close event has run).
  void PlatformClosed() { closed_ = true; }

 private:
  int ClientExtent(int outer, int frame) const {
    const std::int64_t units = (std::int64_t{outer} - frame) * 96 / dpi_;
    return static_cast<int>(std::clamp<std::int64_t>(units, -kMaxClientExtent, kMaxClientExtent));
  }

  int frameWidth_ = 8;
  int frameHeight_ = 54;
  int dpi_ = 96;
  bool closed_ = false;
};

}  // namespace horone

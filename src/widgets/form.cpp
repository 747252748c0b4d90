#include "widgets/form.h"


namespace horone {

Form::Form(std::string name, std::string caption, int width, int height)
    : Control(Kind::Form, std::move(name), nullptr, Rect{0, 0, width, height}, -1) {
  caption_ = std::move(caption);
}

void Form::SetWidth(int w) {
  Rect r = Bounds();
  r.width = w;
  SetBounds(r);
}

void Form::SetHeight(int h) {
  Rect r = Bounds();
  r.height = h;
  SetBounds(r);
}

void Form::PlatformResized(int width, int height) {
  Rect r = Bounds();
  r.width = width;
  r.height = height;
  SetBounds(r);
}

void Form::Close() {
  if (closed_) return;
  // With a view, the real window closes and reports back through the close
  // event; without one the close is carried out here.
  Notify(Change::Close);
  if (!HasView()) {
    if (onClose) onClose();
    closed_ = true;
  }
}

}  // namespace horone

#include "widgets/control.h"

#include <algorithm>

#include "widgets/form.h"

namespace horone {

Control::Control(Kind kind, std::string name, Control* parent, Rect design, int tabOrder)
    : Component(std::move(name)), kind_(kind), parent_(parent), design_(design), bounds_(design), tabOrder_(tabOrder) {
  if (parent_) {
    auto& siblings = parent_->children_;
    // Children stand in tab order; controls without one go last.
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](Control* c) {
      return tabOrder_ >= 0 && (c->tabOrder_ < 0 || c->tabOrder_ > tabOrder_);
    });
    siblings.insert(at, this);
  }
}

void Control::SetBounds(const Rect& r) {
  if (r == bounds_) return;
  const bool resized = r.width != bounds_.width || r.height != bounds_.height;
  bounds_ = r;
  Notify(Change::Bounds);
  if (resized) {
    LayoutChildren();
    SizeChanged();
  }
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Notify(Change::Visible);
  if (parent_) parent_->LayoutChildren();
}

void Control::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Notify(Change::Enabled);
}

void Control::SetCaption(std::string c) {
  caption_ = std::move(c);
  Notify(Change::Caption);
}

void Control::LayoutChildren() {
  int clientW = bounds_.width, clientH = bounds_.height;
  if (kind_ == Kind::Form) {
    auto& f = static_cast<Form&>(*this);
    clientW = f.ClientWidth();
    clientH = f.ClientHeight();
  }
  // The area that aligned children share, shrinking as they dock.
  int left = inset_, top = inset_, right = clientW - inset_, bottom = clientH - inset_;
  // Bottom first, then right, then the client fill, as the toolkit docks.
  for (Align pass : {Align::Bottom, Align::Right, Align::Client}) {
    for (Control* c : children_) {
      if (!c->visible_ || c->align_ != pass) continue;
      Rect r = c->bounds_;
      switch (pass) {
        case Align::Bottom:
          r = {left, bottom - r.height, std::max(0, right - left), r.height};
          bottom -= r.height;
          break;
        case Align::Right:
          r = {right - r.width, top, r.width, std::max(0, bottom - top)};
          right -= r.width;
          break;
        default:
          r = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
          break;
      }
      c->SetBounds(r);
    }
  }
  for (Control* c : children_) {
    if (c->align_ == Align::None && c->rightMargin_ >= 0) {
      Rect r = c->bounds_;
      r.width = std::max(0, clientW - c->rightMargin_ - r.left);
      c->SetBounds(r);
    }
  }
}

}  // namespace horone

// Menu items and menus (the menu bar and the context menus).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/component.h"

namespace horone {

class MenuItem : public Component {
 public:
  // `commandId`: the id the platform's menu reports the item by (0 for a separator).
  MenuItem(std::string name, std::string caption, int commandId = 0)
      : Component(std::move(name)), caption_(std::move(caption)), commandId_(commandId) {}
  std::function<void()> onClick;
  int CommandId() const { return commandId_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) {
    caption_ = std::move(c);
    Notify(Change::Caption);
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) {
    enabled_ = e;
    Notify(Change::Enabled);
  }
  // A check mark beside the caption.
  bool Checked() const { return checked_; }
  void SetChecked(bool c) {
    checked_ = c;
    Notify(Change::Checked);
  }
  // The caption "-" makes the item a separator line, as in the class library.
  bool IsSeparator() const { return caption_ == "-"; }
  void UserClick() {
    if (enabled_ && !IsSeparator() && onClick) onClick();
  }

 private:
  std::string caption_;
  int commandId_;
  bool enabled_ = true;
  bool checked_ = false;
};

struct Menu {
  std::string name;
  std::vector<MenuItem*> items;
};

}  // namespace horone

// The base of every model and the view's side: a model reports each change
// of what the view shows to its ViewSink.
#pragma once

#include <string>

namespace horone {

class Component;

enum class Change {
  Caption,     // caption or text
  Enabled,
  Visible,
  Bounds,
  Checked,
  Items,       // whole item list replaced
  ItemInsert,  // index: the inserted item
  ItemDelete,  // index: the removed item
  ItemIndex,
  Focus,
  Selection,   // edit selection (caret)
  RowCount,
  Cell,        // index: row
  ColWidth,    // index: column
  CurrentRow,
  PanelText,   // index: panel
  PanelWidth,  // index: panel
  Close,       // the form asks to be closed
  ShowModal,   // the form asks to be shown modally
  Show,        // the form asks to be shown modeless, in front, its first field focused
  Attention,   // the form asks for the user's attention while it is behind other windows
  Position,    // a progress bar's position
};

// The view's side: told of every change of a model it renders.
class ViewSink {
 public:
  virtual ~ViewSink() = default;
  virtual void Changed(Component& component, Change what, int index) = 0;
};

class Component {
 public:
  explicit Component(std::string name) : name_(std::move(name)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  void SetSink(ViewSink* sink) { sink_ = sink; }
  bool HasView() const { return sink_ != nullptr; }

 protected:
  void Notify(Change what, int index = -1) {
    if (sink_) sink_->Changed(*this, what, index);
  }

 private:
  std::string name_;
  ViewSink* sink_ = nullptr;
};

}  // namespace horone

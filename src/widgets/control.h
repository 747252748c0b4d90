// A control: its place in the layout (bounds, alignment, anchors), its
// visibility, enabled state, tab stop and caption; the layout itself.
#pragma once

#include <string>
#include <vector>

#include "widgets/component.h"

namespace horone {

enum class Kind { Form, Panel, GroupBox, Label, Image, Button, CheckBox, Edit, ComboBox, ListBox, StringGrid, StatusBar,
                  ProgressBar };
enum class Align { None, Bottom, Right, Client };

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Modifier keys of a key event.
struct ShiftState {
  bool shift = false, ctrl = false, alt = false;
};

struct Menu;

class Control : public Component {
 public:
  Control(Kind kind, std::string name, Control* parent, Rect design, int tabOrder);

  Kind GetKind() const { return kind_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }  // in tab order

  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& r);
  Align GetAlign() const { return align_; }
  void SetAlign(Align a) { align_ = a; }
  // Anchored left and right: keeps its distance to the parent's right edge.
  void AnchorLeftRight(int designParentWidth) { rightMargin_ = designParentWidth - (design_.left + design_.width); }
  // Pixels the control's own border takes from its children's area.
  void SetInset(int px) { inset_ = px; }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool t) { tabStop_ = t; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  // The context menu that a right-click or the menu key opens on the
  // control, or none. Set with the layout, before the view is made.
  const Menu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(const Menu* menu) { popupMenu_ = menu; }

  // Places the children by alignment and anchors inside this control.
  void LayoutChildren();

 protected:
  virtual void SizeChanged() {}
  std::string caption_;

 private:
  Kind kind_;
  Control* parent_;
  std::vector<Control*> children_;
  Rect design_;
  Rect bounds_;
  Align align_ = Align::None;
  int rightMargin_ = -1;
  int inset_ = 0;
  int tabOrder_;
  const Menu* popupMenu_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool tabStop_ = true;
};

}  // namespace horone

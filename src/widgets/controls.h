// The simple controls: panel, group box, label, image, button, check box,
// edit, combo box, list box, status bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/control.h"

namespace horone {

// A panel's bevels, each one pixel wide: the outer one along the edge, the
// inner one inside it.
enum class Bevel { None, Raised, Lowered };

class Panel : public Control {
 public:
  Panel(std::string name, Control* parent, Rect design, int tabOrder, bool outerBevel = true)
      : Control(Kind::Panel, std::move(name), parent, design, tabOrder) {
    SetBevels(outerBevel ? Bevel::Raised : Bevel::None, Bevel::None);
  }
  Bevel BevelOuter() const { return outer_; }
  Bevel BevelInner() const { return inner_; }
  void SetBevels(Bevel outer, Bevel inner) {
    outer_ = outer;
    inner_ = inner;
    SetInset((outer != Bevel::None ? 1 : 0) + (inner != Bevel::None ? 1 : 0));
  }

 private:
  Bevel outer_ = Bevel::Raised;
  Bevel inner_ = Bevel::None;
};

class GroupBox : public Control {
 public:
  GroupBox(std::string name, Control* parent, Rect design, int tabOrder, std::string caption)
      : Control(Kind::GroupBox, std::move(name), parent, design, tabOrder) {
    caption_ = std::move(caption);
  }
};

class Label : public Control {
 public:
  Label(std::string name, Control* parent, Rect design, std::string caption)
      : Control(Kind::Label, std::move(name), parent, design, -1) {
    caption_ = std::move(caption);
    SetTabStop(false);
  }
};

// A picture: the program's icon, stretched to the control's size.
class Image : public Control {
 public:
  Image(std::string name, Control* parent, Rect design) : Control(Kind::Image, std::move(name), parent, design, -1) {
    SetTabStop(false);
  }
};

class Button : public Control {
 public:
  Button(std::string name, Control* parent, Rect design, int tabOrder, std::string caption)
      : Control(Kind::Button, std::move(name), parent, design, tabOrder) {
    caption_ = std::move(caption);
  }
  std::function<void()> onClick;
  bool IsDefault() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  // A click by the user (or a program driving the control): ignored while disabled.
  void UserClick() {
    if (Enabled() && onClick) onClick();
  }

 private:
  bool default_ = false;
};

class CheckBox : public Control {
 public:
  CheckBox(std::string name, Control* parent, Rect design, int tabOrder, std::string caption)
      : Control(Kind::CheckBox, std::move(name), parent, design, tabOrder) {
    caption_ = std::move(caption);
  }
  std::function<void()> onClick;
  bool Checked() const { return checked_; }
  // Raises the click event when the tick changes, as the toolkit does.
  void SetChecked(bool c);
  void UserClick() {
    if (Enabled()) SetChecked(!checked_);
  }

 private:
  bool checked_ = false;
};

class Edit : public Control {
 public:
  Edit(std::string name, Control* parent, Rect design, int tabOrder)
      : Control(Kind::Edit, std::move(name), parent, design, tabOrder) {}
  std::function<void()> onChange;
  std::function<void(std::uint16_t& key, ShiftState)> onKeyUp;

  const std::string& Text() const { return caption_; }
  // Set by the program: raises the change event when the text changes.
  void SetText(std::string text);
  // Set without any event (the designed start text).
  void SetTextSilently(std::string text) { caption_ = std::move(text); }
  // The text was replaced in the real control (typing, WM_SETTEXT from
  // another program): every such replacement is a change.
  void PlatformTextChanged(std::string text);
  void UserKeyUp(std::uint16_t key, ShiftState shift) {
    if (onKeyUp) onKeyUp(key, shift);
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r) { readOnly_ = r; }
  bool Border() const { return border_; }
  void SetBorder(bool b) { border_ = b; }
  // Drawn in the shadow colour of buttons, as a field that is not for reading.
  bool GrayText() const { return grayText_; }
  void SetGrayText(bool g) { grayText_ = g; }

 private:
  bool readOnly_ = false;
  bool border_ = true;
  bool grayText_ = false;
};

class ComboBox : public Control {
 public:
  ComboBox(std::string name, Control* parent, Rect design, int tabOrder)
      : Control(Kind::ComboBox, std::move(name), parent, design, tabOrder) {}
  std::function<void()> onChange;
  std::function<void(std::uint16_t& key, ShiftState)> onKeyDown;

  const std::string& Text() const { return caption_; }
  // The text as the control shows it at this moment. Another program (an
  // IME, an automation tool) can set the real control's text without the
  // edit-change notification; the view's text source reads the control, and
  // the model takes that text over without any event. A source that gives
  // nothing (the control is gone) leaves the text as it is.
  const std::string& CurrentText();
  // Set by the view: how the real control's text is read.
  void SetTextSource(std::function<std::optional<std::string>()> source) { textSource_ = std::move(source); }
  // Set by the program: no change event.
  void SetText(std::string text);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  // A list to pick from, with no text of its own to type.
  bool DropDownList() const { return dropDownList_; }
  void SetDropDownList(bool d) { dropDownList_ = d; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; }

  void SetFocus() { Notify(Change::Focus); }
  void SelectAll() { SetSelection(0, static_cast<int>(caption_.size())); }
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int start) { SetSelection(start, 0); }

  // The user typed or edited: the text is the control's new text.
  void UserEdit(std::string text);
  // The user picked an item of the drop-down list.
  void UserPick(int index);
  void UserKeyDown(std::uint16_t key, ShiftState shift) {
    if (onKeyDown) onKeyDown(key, shift);
  }

 private:
  void SetSelection(int start, int length);
  std::function<std::optional<std::string>()> textSource_;
  std::vector<std::string> items_;
  int maxLength_ = 0;
  bool dropDownList_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

// Ordering of list texts; negative, zero, positive.
using Collation = std::function<int(std::string_view, std::string_view)>;

class ListBox : public Control {
 public:
  ListBox(std::string name, Control* parent, Rect design, int tabOrder)
      : Control(Kind::ListBox, std::move(name), parent, design, tabOrder) {}
  std::function<void()> onClick;

  void SetSorted(Collation collation) {
    collation_ = std::move(collation);
    ++generation_;
  }
  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Inserts at the sorted place (after the entries that compare equal);
  // the selection stays on the entry it was on. Returns the index.
  int Add(std::string item);
  void Replace(std::vector<std::string> items);
  void Delete(int index);
  // Whether some entry equals `text` under the collation (binary search).
  bool ContainsEqual(std::string_view text) const;
  // Changes with every change of the entries or of the collation (Add,
  // Replace, Delete, SetSorted), not with the selection: an answer of
  // ContainsEqual kept with it holds while it stays the same.
  std::uint32_t Generation() const { return generation_; }

  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The selected entry; the list's index error when none is selected.
  const std::string& SelectedText() const;
  void UserSelect(int index) {
    SetItemIndex(index);
    if (onClick) onClick();
  }

 private:
  Collation collation_;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  std::uint32_t generation_ = 0;
};

// A progress bar, from 0 to kRange.
class ProgressBar : public Control {
 public:
  static constexpr int kRange = 1000;
  ProgressBar(std::string name, Control* parent, Rect design, int tabOrder)
      : Control(Kind::ProgressBar, std::move(name), parent, design, tabOrder) {
    SetTabStop(false);
  }
  int Position() const { return position_; }
  void SetPosition(int position) {
    if (position == position_) return;
    position_ = position;
    Notify(Change::Position);
  }

 private:
  int position_ = 0;
};

struct StatusPanel {
  int width = 0;
  std::string text;
};

class StatusBar : public Control {
 public:
  StatusBar(std::string name, Control* parent, Rect design, std::vector<int> widths);
  std::function<void()> onResize;
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const StatusPanel& Panel(int i) const { return panels_[static_cast<size_t>(i)]; }
  void SetPanelText(int i, std::string text);
  void SetPanelWidth(int i, int width);
  // The real bar got its first size.
  void PlatformSized() { SizeChanged(); }

 protected:
  void SizeChanged() override {
    if (onResize) onResize();
  }

 private:
  std::vector<StatusPanel> panels_;
};

}  // namespace horone

#include "widgets/controls.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace horone {

void CheckBox::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  Notify(Change::Checked);
  if (onClick) onClick();
}

void Edit::SetText(std::string text) {
  if (text == caption_) return;
  caption_ = std::move(text);
  Notify(Change::Caption);
  if (onChange) onChange();
}

void Edit::PlatformTextChanged(std::string text) {
  caption_ = std::move(text);
  if (onChange) onChange();
}

const std::string& ComboBox::CurrentText() {
  if (textSource_) {
    if (auto text = textSource_()) caption_ = std::move(*text);
  }
  return caption_;
}

void ComboBox::SetText(std::string text) {
  caption_ = std::move(text);
  selStart_ = static_cast<int>(caption_.size());
  selLength_ = 0;
  Notify(Change::Caption);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  Notify(Change::Items);
}

void ComboBox::SetSelection(int start, int length) {
  const int size = static_cast<int>(caption_.size());
  selStart_ = std::clamp(start, 0, size);
  selLength_ = std::clamp(length, 0, size - selStart_);
  Notify(Change::Selection);
}

void ComboBox::UserEdit(std::string text) {
  caption_ = std::move(text);
  if (onChange) onChange();
}

void ComboBox::UserPick(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  caption_ = items_[static_cast<size_t>(index)];
  Notify(Change::Caption);
  if (onChange) onChange();
}

int ListBox::Add(std::string item) {
  auto at = items_.end();
  if (collation_) {
    at = std::upper_bound(items_.begin(), items_.end(), item,
                          [&](const std::string& a, const std::string& b) { return collation_(a, b) < 0; });
  }
  const int index = static_cast<int>(at - items_.begin());
  items_.insert(at, std::move(item));
  ++generation_;
  if (itemIndex_ >= index) ++itemIndex_;
  Notify(Change::ItemInsert, index);
  return index;
}

void ListBox::Replace(std::vector<std::string> items) {
  items_.clear();
  itemIndex_ = -1;
  if (collation_) {
    // Each line goes to its sorted place; equal entries keep their file order.
    std::stable_sort(items.begin(), items.end(),
                     [&](const std::string& a, const std::string& b) { return collation_(a, b) < 0; });
  }
  items_ = std::move(items);
  ++generation_;
  Notify(Change::Items);
}

void ListBox::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  ++generation_;
  if (itemIndex_ == index) itemIndex_ = -1;
  else if (itemIndex_ > index) --itemIndex_;
  Notify(Change::ItemDelete, index);
}

bool ListBox::ContainsEqual(std::string_view text) const {
  if (!collation_) {
    return std::find(items_.begin(), items_.end(), text) != items_.end();
  }
  auto at = std::lower_bound(items_.begin(), items_.end(), text,
                             [&](const std::string& a, std::string_view b) { return collation_(a, b) < 0; });
  return at != items_.end() && collation_(*at, text) == 0;
}

void ListBox::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) index = -1;
  itemIndex_ = index;
  Notify(Change::ItemIndex);
}

const std::string& ListBox::SelectedText() const {
  if (itemIndex_ < 0 || itemIndex_ >= Count()) {
    throw UserError(Format1("リストのインデックスが範囲を超えています (%d)", IntToStr(itemIndex_)));
  }
  return items_[static_cast<size_t>(itemIndex_)];
}

StatusBar::StatusBar(std::string name, Control* parent, Rect design, std::vector<int> widths)
    : Control(Kind::StatusBar, std::move(name), parent, design, -1) {
  for (int w : widths) panels_.push_back({w, {}});
  SetTabStop(false);
}

void StatusBar::SetPanelText(int i, std::string text) {
  if (i < 0 || i >= PanelCount()) return;
  panels_[static_cast<size_t>(i)].text = std::move(text);
  Notify(Change::PanelText, i);
}

void StatusBar::SetPanelWidth(int i, int width) {
  if (i < 0 || i >= PanelCount()) return;
  panels_[static_cast<size_t>(i)].width = width;
  Notify(Change::PanelWidth, i);
}

}  // namespace horone

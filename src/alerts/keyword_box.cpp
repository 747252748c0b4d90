#include "alerts/keyword_box.h"

namespace horone {

TKeywordBox::TKeywordBox()
    : Form("KeywordBox", "通知キーワード", 216, 225),
      Label1("Label1", this, {8, 8, 0, 0}, "内容にこの文字列があれば通知:"),
      KeywordList("KeywordList", this, {8, 26, 200, 121}, 1),
      KeywordText("KeywordText", this, {8, 156, 200, 20}, 0),  // first: the window opens on it
      AddButton("AddButton", this, {8, 190, 57, 25}, 2, "追加"),
      DeleteButton("DeleteButton", this, {79, 190, 57, 25}, 3, "削除"),
      CloseButton("CloseButton", this, {151, 190, 57, 25}, 4, "閉じる") {
  SetFrame(0, 0);  // the box's size is its client area; the view adds the frame
  DeleteButton.SetEnabled(false);
  KeywordText.onKeyUp = [this](std::uint16_t& key, ShiftState shift) { KeywordTextKeyUp(key, shift); };
  KeywordList.onClick = [this] { DeleteButton.SetEnabled(KeywordList.ItemIndex() >= 0); };
  AddButton.onClick = [this] { AddButtonClick(); };
  DeleteButton.onClick = [this] { DeleteButtonClick(); };
  CloseButton.onClick = [this] { Close(); };
}

void TKeywordBox::ShowKeywords(const std::vector<std::string>& keywords) {
  KeywordList.Replace(keywords);
  KeywordList.SetItemIndex(-1);
  DeleteButton.SetEnabled(false);
}

void TKeywordBox::AddButtonClick() {
  const std::string text = KeywordText.Text();
  KeywordText.SetText("");
  if (!text.empty() && onAdd) onAdd(text);
}

void TKeywordBox::DeleteButtonClick() {
  const int index = KeywordList.ItemIndex();
  if (index >= 0 && onDelete) onDelete(index);
}

void TKeywordBox::KeywordTextKeyUp(std::uint16_t& key, ShiftState shift) {
  if (!shift.ctrl && key == kKeyReturn) AddButtonClick();
}

}  // namespace horone

#include "lists/ignore_box.h"

#include "base/text.h"

namespace horone {

TIgnoreBox::TIgnoreBox()
    : Form("IgnoreBox", TitleFor(0), 432, 286),
      UsersLabel("UsersLabel", this, {8, 8, 0, 0}, "このユーザの発言を無視:"),
      WordsLabel("WordsLabel", this, {224, 8, 0, 0}, "内容にこの文字列があれば無視:"),
      UserList("UserList", this, {8, 26, 200, 121}, 1),
      WordList("WordList", this, {224, 26, 200, 121}, 5),
      UserText("UserText", this, {8, 156, 200, 20}, 0),  // first: the window opens on it
      WordText("WordText", this, {224, 156, 200, 20}, 4),
      UserAddButton("UserAddButton", this, {8, 186, 57, 25}, 2, "追加"),
      UserDeleteButton("UserDeleteButton", this, {79, 186, 57, 25}, 3, "削除"),
      WordAddButton("WordAddButton", this, {224, 186, 57, 25}, 6, "追加"),
      WordDeleteButton("WordDeleteButton", this, {295, 186, 57, 25}, 7, "削除"),
      BothLabel("BothLabel", this, {8, 220, 416, 0}, ""),
      CloseButton("CloseButton", this, {367, 253, 57, 25}, 8, "閉じる") {
  SetFrame(0, 0);  // the box's size is its client area; the view adds the frame
  UserDeleteButton.SetEnabled(false);
  WordDeleteButton.SetEnabled(false);
  UserText.onKeyUp = [this](std::uint16_t& key, ShiftState shift) { UserTextKeyUp(key, shift); };
  WordText.onKeyUp = [this](std::uint16_t& key, ShiftState shift) { WordTextKeyUp(key, shift); };
  UserList.onClick = [this] { UserDeleteButton.SetEnabled(UserList.ItemIndex() >= 0); };
  WordList.onClick = [this] { WordDeleteButton.SetEnabled(WordList.ItemIndex() >= 0); };
  UserAddButton.onClick = [this] { UserAddButtonClick(); };
  WordAddButton.onClick = [this] { WordAddButtonClick(); };
  UserDeleteButton.onClick = [this] { UserDeleteButtonClick(); };
  WordDeleteButton.onClick = [this] { WordDeleteButtonClick(); };
  CloseButton.onClick = [this] { Close(); };
}

std::string TIgnoreBox::TitleFor(int linesToday) { return "無視リスト (今日 " + IntToStr(linesToday) + "行)"; }

void TIgnoreBox::ShowCount(int linesToday) {
  std::string title = TitleFor(linesToday);
  if (title != Caption()) SetCaption(std::move(title));
}

void TIgnoreBox::ShowUsers(const std::vector<std::string>& users) {
  UserList.Replace(users);
  UserList.SetItemIndex(-1);
  UserDeleteButton.SetEnabled(false);
}

void TIgnoreBox::ShowWords(const std::vector<std::string>& words) {
  WordList.Replace(words);
  WordList.SetItemIndex(-1);
  WordDeleteButton.SetEnabled(false);
}

void TIgnoreBox::ShowAlsoWatched(const std::vector<std::string>& users) {
  std::string text;
  for (const std::string& user : users) {
    if (!text.empty()) text += "、";
    text += user;
  }
  if (!text.empty()) text += " は監視リストにもあります。無視が優先されます";
  if (text != BothLabel.Caption()) BothLabel.SetCaption(std::move(text));
}

void TIgnoreBox::UserAddButtonClick() {
  const std::string text = UserText.Text();
  UserText.SetText("");
  if (!text.empty() && onAddUser) onAddUser(text);
}

void TIgnoreBox::WordAddButtonClick() {
  const std::string text = WordText.Text();
  WordText.SetText("");
  if (!text.empty() && onAddWord) onAddWord(text);
}

void TIgnoreBox::UserDeleteButtonClick() {
  const int index = UserList.ItemIndex();
  if (index >= 0 && onDeleteUser) onDeleteUser(index);
}

void TIgnoreBox::WordDeleteButtonClick() {
  const int index = WordList.ItemIndex();
  if (index >= 0 && onDeleteWord) onDeleteWord(index);
}

void TIgnoreBox::UserTextKeyUp(std::uint16_t& key, ShiftState shift) {
  if (!shift.ctrl && key == kKeyReturn) UserAddButtonClick();
}

void TIgnoreBox::WordTextKeyUp(std::uint16_t& key, ShiftState shift) {
  if (!shift.ctrl && key == kKeyReturn) WordAddButtonClick();
}

}  // namespace horone

// The ignore window: a small modeless window that edits the two ignore
// lists side by side — users and words, each with a list, a field, 追加 and
// 削除 — says which ignored users are on the watch list too, and counts the
// lines ignored today in its title. Layout and keys only: the main window
// keeps the lists (ignore_lists.h) and writes them when this window closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "widgets/widgets.h"

namespace horone {

class TIgnoreBox : public Form {
 public:
  TIgnoreBox();

  Label UsersLabel;
  Label WordsLabel;
  ListBox UserList;
  ListBox WordList;
  Edit UserText;
  Edit WordText;
  Button UserAddButton;
  Button UserDeleteButton;
  Button WordAddButton;
  Button WordDeleteButton;
  Label BothLabel;
  Button CloseButton;

  // Ask for the field's text to be added (never empty).
  std::function<void(const std::string& user)> onAddUser;
  std::function<void(const std::string& word)> onAddWord;
  // Ask for the entry at this index of a list to be removed.
  std::function<void(int index)> onDeleteUser;
  std::function<void(int index)> onDeleteWord;

  // Shows these entries in a list, none selected.
  void ShowUsers(const std::vector<std::string>& users);
  void ShowWords(const std::vector<std::string>& words);
  // The ignored users that are on the watch list too; none: no line.
  void ShowAlsoWatched(const std::vector<std::string>& users);
  // The title with the count of lines ignored today.
  void ShowCount(int linesToday);
  static std::string TitleFor(int linesToday);

  void UserAddButtonClick();
  void WordAddButtonClick();
  void UserDeleteButtonClick();
  void WordDeleteButtonClick();
  // Enter (with Alt too) adds the field's text.
  void UserTextKeyUp(std::uint16_t& key, ShiftState shift);
  void WordTextKeyUp(std::uint16_t& key, ShiftState shift);
};

}  // namespace horone

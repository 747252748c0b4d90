// The keyword window: a small modeless window that edits the alerts'
// keywords — a list, a field, 追加 and 削除. Layout and keys only: the main
// window keeps the keywords (alerts.h) and writes them when this window
// closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/keys.h"
#include "widgets/widgets.h"

namespace horone {

class TKeywordBox : public Form {
 public:
  TKeywordBox();

  Label Label1;
  ListBox KeywordList;
  Edit KeywordText;
  Button AddButton;
  Button DeleteButton;
  Button CloseButton;

  // Asks for the field's text to be added (never empty).
  std::function<void(const std::string& keyword)> onAdd;
  // Asks for the entry at this index of the list to be removed.
  std::function<void(int index)> onDelete;

  // Shows these keywords in the list, none selected.
  void ShowKeywords(const std::vector<std::string>& keywords);

  void AddButtonClick();
  void DeleteButtonClick();
  // Enter (with Alt too) adds the field's text.
  void KeywordTextKeyUp(std::uint16_t& key, ShiftState shift);
};

}  // namespace horone

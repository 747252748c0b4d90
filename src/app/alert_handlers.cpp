// The alerts' handlers: the two switches of the grid's menu, the keyword
// window and what a logged line does. The matching and the files are
// alerts/'s.
#include <algorithm>

#include "app/form2.h"
#include "base/text.h"

namespace horone {

void TForm2::ShowAlertSwitches() {
  Alert1.SetChecked(alerts_.Enabled());
  AlertSound1.SetChecked(alerts_.Sound());
  AlertSound1.SetEnabled(alerts_.Enabled());
}

void TForm2::Alert1Click() {
  alerts_.UserSetEnabled(!alerts_.Enabled());
  ShowAlertSwitches();
}

void TForm2::AlertSound1Click() {
  alerts_.UserSetSound(!alerts_.Sound());
  ShowAlertSwitches();
}

void TForm2::Keywords1Click() {
  KeywordBox.ShowKeywords(alerts_.Keywords());
  KeywordBox.Show();
}

void TForm2::AddKeyword(const std::string& keyword) {
  const StringList& keywords = alerts_.Keywords();
  if (std::find(keywords.begin(), keywords.end(), keyword) != keywords.end()) return;  // byte for byte
  alerts_.AddKeyword(keyword);
  KeywordBox.ShowKeywords(alerts_.Keywords());
}

void TForm2::DeleteKeyword(int index) {
  alerts_.RemoveKeyword(index);
  KeywordBox.ShowKeywords(alerts_.Keywords());
}

void TForm2::KeywordBoxClose() {
  if (auto aside = alerts_.SaveKeywords()) platform_.dialogs.ShowMessage(SetAsideMessage({*aside}));
}

void TForm2::LineLogged(int row, std::string_view user, std::string_view content) {
  const AlertActions actions = alerts_.OnLogged(user, content);
  if (actions.highlight) StringGrid1.MarkRow(row);
  if (actions.flash) RequestAttention();
  if (actions.sound) platform_.dialogs.PlayNotificationSound();
}

}  // namespace horone

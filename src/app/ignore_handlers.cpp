// The ignore lists' handlers: the grid menu's two commands, the ignore
// window and an ignored line. The lists, their matching and their files are
// lists/'s; the intake asks them (chatlog/intake.cpp).
#include "app/form2.h"
#include "layout/main_window.h"

namespace horone {

void TForm2::IgnoreUser1Click() {
  const std::string user(StringGrid1.Cell(log_column::kUser, SelectedRow));
  if (user.empty() || user == log_column::kHeaders[log_column::kUser]) return;
  if (ignore_.AddUser(user)) ShowIgnoreLists();
}

void TForm2::IgnoreList1Click() {
  ShowIgnoreLists();
  IgnoreBox.Show();
}

void TForm2::ShowIgnoreLists() {
  IgnoreBox.ShowUsers(ignore_.Users());
  IgnoreBox.ShowWords(ignore_.Words());
  ShowAlsoWatched();
  ShowIgnoredCount();
}

void TForm2::ShowAlsoWatched() {
  std::vector<std::string> both;
  for (const std::string& user : ignore_.Users()) {
    if (watchList_.Watches(user)) both.push_back(user);
  }
  IgnoreBox.ShowAlsoWatched(both);
}

void TForm2::ShowIgnoredCount() { IgnoreBox.ShowCount(ignore_.HiddenOn(platform_.clock.Now())); }

void TForm2::AddIgnoredUser(const std::string& user) {
  if (ignore_.AddUser(user)) ShowIgnoreLists();
}

void TForm2::DeleteIgnoredUser(int index) {
  ignore_.RemoveUser(index);
  ShowIgnoreLists();
}

void TForm2::AddIgnoredWord(const std::string& word) {
  if (ignore_.AddWord(word)) ShowIgnoreLists();
}

void TForm2::DeleteIgnoredWord(int index) {
  ignore_.RemoveWord(index);
  ShowIgnoreLists();
}

void TForm2::IgnoreBoxClose() { SaveIgnoreLists(); }

void TForm2::SaveIgnoreLists() {
  const std::vector<SetAside> aside = ignore_.Save();
  if (!aside.empty()) platform_.dialogs.ShowMessage(SetAsideMessage(aside));
}

void TForm2::LineIgnored() { ShowIgnoredCount(); }

}  // namespace horone

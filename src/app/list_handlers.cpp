// The handlers of the two lists: the watch list (list box, entry field, its
// buttons) and the message history (the input combo box and its buttons).
// The lists and their files are lists/'s.
#include "app/form2.h"
#include "base/keys.h"

namespace horone {

void TForm2::LoadWatchList() { watchList_.Load(); }

void TForm2::AddWatchedUser(const std::string& name) {
  watchList_.Add(name);
  ShowAlsoWatched();
}

void TForm2::Button4Click() {
  if (!Edit2.Text().empty()) AddWatchedUser(Edit2.Text());
  Edit2.SetText("");
}

void TForm2::Edit2KeyUp(std::uint16_t& key, ShiftState /*shift*/) {
  if (key == kKeyReturn) Button4Click();
}

void TForm2::ListBox1Click() { Button5.SetEnabled(true); }

void TForm2::Button5Click() {
  ListBox1.Delete(ListBox1.ItemIndex());
  Button5.SetEnabled(false);
  ShowAlsoWatched();
}

void TForm2::SaveWatchList() {
  if (auto aside = watchList_.Save()) setAside_.push_back(*aside);
}

void TForm2::LoadMessageHistory() { sentMessages_.Load(); }

void TForm2::RecordSentText() {
  sentMessages_.Record(ComboBox1.CurrentText());
  ComboBox1.SetText("");
  Button9.SetEnabled(false);
  Button1.SetEnabled(false);
}

void TForm2::Button1Click() {
  sentMessages_.Remove(ComboBox1.CurrentText());
  ComboBox1.SetText("");
  Button1.SetEnabled(false);
  Button9.SetEnabled(false);
}

void TForm2::ComboBox1Change() {
  Button9.SetEnabled(true);
  Button1.SetEnabled(true);
}

void TForm2::SaveMessageHistory() {
  if (auto aside = sentMessages_.Save()) setAside_.push_back(*aside);
}

}  // namespace horone

// The handlers that drive the game client: sending chat, the watch list's
// "/w" and "/t", auto-spectate and its countdown. The game's side is game/'s.
#include "app/form2.h"
#include "base/keys.h"
#include "game/chat_sender.h"
#include "game/countdown.h"
#include "layout/main_window.h"

namespace horone {

// The line is handed to the courier, which delivers it off this thread:
// the history, the emptied input box and the buttons follow at once,
// however long the game takes.
void TForm2::SendChatText() { platform_.courier.Send(ComboBox1.CurrentText()); }

void TForm2::ChatNotSent(const std::string& text) {
  if (ComboBox1.CurrentText().empty()) {
    ComboBox1.SetText(text);
    // The text is back to be sent again, as if typed.
    Button9.SetEnabled(true);
    Button1.SetEnabled(true);
  }
  StatusBar1.SetPanelText(status_panel::kContent, kChatNotSentText + text);
}

void TForm2::ComboBox1KeyDown(std::uint16_t& key, ShiftState /*shift*/) {
  if (key != kKeyReturn) return;
  SendChatText();
  RecordSentText();
}

void TForm2::Button9Click() {
  SendChatText();
  RecordSentText();
}

void TForm2::w1Click() {
  const std::string user = ListBox1.SelectedText();
  ComboBox1.SetText("/w " + user);
  SendChatText();
  ComboBox1.SetText("");
}

void TForm2::t1Click() {
  const std::string user = ListBox1.SelectedText();
  ComboBox1.SetText("/t " + user + " ");
  ComboBox1.SetFocus();
  ComboBox1.SelectAll();
  ComboBox1.SetSelStart(ComboBox1.SelLength());
}

void TForm2::N3Click() { spectate_.Run(); }

void TForm2::Timer1Timer() {
  // A timed run that falls due while a run waits (and so handles pending
  // events) is skipped: runs never nest. The timer keeps its schedule.
  if (spectate_.Running()) return;
  N3Click();
}

void TForm2::Timer2Timer() {
  StatusBar1.SetPanelText(status_panel::kCountdown, CountdownText(AdvanceCountdown()));
  // The ignore window's count of today starts again at the day's change.
  ShowIgnoredCount();
}

}  // namespace horone

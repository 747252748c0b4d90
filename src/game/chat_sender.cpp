// Sending chat into the game: the text goes into the game's own chat input
// and Enter is pressed there.
#include "game/chat_sender.h"

#include "base/keys.h"
#include "game/game_windows.h"

namespace horone {

ChatDelivery DeliverChatLine(GameDesktop& desktop, const std::string& text, const std::function<void(int)>& pause) {
  const WindowHandle input = FindChatInput(desktop);
  if (!input) return ChatDelivery::NoInput;
  switch (desktop.PutText(input, text)) {
    case GameDesktop::PutOutcome::Taken:
      break;
    case GameDesktop::PutOutcome::NotTaken:
      return ChatDelivery::NotTaken;
    case GameDesktop::PutOutcome::Gone:
      return ChatDelivery::Gone;
  }
  desktop.PostKey(input, true, kKeyReturn);
  desktop.PostKey(input, false, kKeyReturn);
  // An empty input sends nothing on Enter, so there is nothing to see; a
  // game that keeps the text after sending it is given the whole wait.
  if (text.empty()) return ChatDelivery::Sent;
  for (int waited = 0; waited < kEnterTakenWaitMs; waited += kEnterTakenPollMs) {
    const auto now = desktop.ReadText(input);
    if (!now || *now != text) break;
    pause(kEnterTakenPollMs);
  }
  return ChatDelivery::Sent;
}

}  // namespace horone

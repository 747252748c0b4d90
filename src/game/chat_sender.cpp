// Sending chat into the game: the text goes into the game's own chat input
// and Enter is pressed there.
#include "game/chat_sender.h"

#include "base/keys.h"
#include "game/game_windows.h"

namespace horone {

void SendChat(GameDesktop& desktop, const std::string& text) {
  const WindowHandle input = FindChatInput(desktop);
  // No Enter without the text: a game that did not take it would, once it
  // answers again, submit whatever its own input holds (perhaps the
  // player's half-typed line).
  if (!desktop.PutText(input, text)) return;
  desktop.PostKey(input, true, kKeyReturn);
  desktop.PostKey(input, false, kKeyReturn);
}

}  // namespace horone

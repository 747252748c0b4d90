// Sending chat into the game: the text goes into the game's own chat input
// (the table window's if it is open, else the lobby's) and Enter is pressed
// there.
#pragma once

#include <string>

#include "ports/ports.h"

namespace horone {

void SendChat(GameDesktop& desktop, const std::string& text);

}  // namespace horone

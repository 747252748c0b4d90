// Sending chat into the game: the text goes into the game's own chat input
// (the table window's if it is open, else the lobby's) and Enter is pressed
// there.
#pragma once

#include <functional>
#include <string>

#include "ports/ports.h"

namespace horone {

enum class ChatDelivery {
  Sent,      // the input took the text and Enter was posted to it
  NoInput,   // no game window to send to: nothing was done
  NotTaken,  // the input did not take the text in time: no Enter
  Gone,      // the input went away before it took the text: no Enter
};

// The status bar's word on a line that did not reach the game, before the
// line itself.
inline constexpr char kChatNotSentText[] = "送信できませんでした：";

// How long a posted Enter is given to take effect before the next line's
// text goes into the same input (see DeliverChatLine).
inline constexpr int kEnterTakenWaitMs = 2000;
inline constexpr int kEnterTakenPollMs = 20;

// Delivers one chat line. It waits on the game for as long as the game takes
// to answer, so it runs off the user-interface thread (ChatCourier), one
// line after the other; `pause` sleeps that thread. The Enter is posted only
// once the game has taken the text: a game that did not take it would, once
// it answers again, submit whatever its own input holds (perhaps the
// player's half-typed line). A sent message overtakes posted ones, so before
// it returns it gives the game a moment to act on the Enter (the input no
// longer holds the text), and the next line's text cannot land in the input
// before this line's Enter.
ChatDelivery DeliverChatLine(GameDesktop& desktop, const std::string& text, const std::function<void(int)>& pause);

}  // namespace horone

#pragma once

#include <cstdint>
#include <string>

namespace horone {

// An auto-spectate run falls due every this many seconds (Timer1's
// interval); the countdown, one Timer2 event a second, counts down to it.
constexpr std::int32_t kAutoSpectateIntervalSeconds = 600;
constexpr int kCountdownTickMilliseconds = 1000;

// Timer2 events handled since start or since the last spectate that ended
// its scan.
extern std::int32_t CountdownTicks;

// One Timer2 event: the count goes on by one, wrapping like a signed 32-bit
// integer of the platform; returns the new count.
std::int32_t AdvanceCountdown();

// "自動観戦まで　" minutes "分" seconds "秒" for the count after the tick.
std::string CountdownText(std::int32_t ticks);

}  // namespace horone

#pragma once

#include <cstdint>
#include <string>

namespace horone {

// Timer2 events handled since start or since the last spectate that ended
// its scan.
extern std::int32_t CountdownTicks;

// One Timer2 event: the count goes on by one, wrapping like a signed 32-bit
// integer of the platform; returns the new count.
std::int32_t AdvanceCountdown();

// "自動観戦まで　" minutes "分" seconds "秒" for the count after the tick.
std::string CountdownText(std::int32_t ticks);

}  // namespace horone

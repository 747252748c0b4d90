#include "game/countdown.h"

namespace horone {

std::int32_t CountdownTicks = 0;

std::string CountdownText(std::int32_t ticks) {
  // In 64 bits, so that counts near the ends of the 32-bit range neither
  // overflow nor wrap.
  const std::int64_t remaining = kAutoSpectateIntervalSeconds - std::int64_t{ticks};
  const std::int64_t minutes = remaining / 60;  // truncates toward zero
  const std::int64_t seconds = remaining % 60;  // sign of remaining
  return "自動観戦まで　" + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒";
}

std::int32_t AdvanceCountdown() {
  // The count is a signed 32-bit integer that wraps like the platform's.
  CountdownTicks = static_cast<std::int32_t>(static_cast<std::uint32_t>(CountdownTicks) + 1u);
  return CountdownTicks;
}

}  // namespace horone

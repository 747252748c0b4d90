// Virtual-key codes the program's key handlers compare with, one spelling
// for the whole core (the values are Windows' VK_ codes).
#pragma once

#include <cstdint>

namespace horone {

constexpr std::uint16_t kKeyReturn = 0x0D;  // VK_RETURN
constexpr std::uint16_t kKeyC = 0x43;       // 'C'
constexpr std::uint16_t kKeyF = 0x46;       // 'F'
constexpr std::uint16_t kKeyF3 = 0x72;      // VK_F3
constexpr std::uint16_t kKeyF4 = 0x73;      // VK_F4

}  // namespace horone

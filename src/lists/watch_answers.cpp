#include "lists/watch_answers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace horone {

std::uint64_t WatchAnswers::Hash(std::string_view name) {
  // Eight bytes at a time, the last eight overlapping what came before
  // (whole bytes when there are fewer), mixed by multiplying: no 128-bit
  // products, which the 32-bit build lacks.
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  auto load8 = [](const unsigned char* at) {
    std::uint64_t v;
    std::memcpy(&v, at, 8);
    return v;
  };
  auto load4 = [](const unsigned char* at) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return std::uint64_t{v};
  };
  auto mix = [](std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * kMul;
    return h ^ (h >> 29);
  };
  std::uint64_t h = n * kMul;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) h = mix(h, load8(p + i));
    h = mix(h, load8(p + n - 8));
  } else if (n >= 4) {
    h = mix(h, load4(p) << 32 | load4(p + n - 4));
  } else if (n > 0) {
    h = mix(h, std::uint64_t{p[0]} << 16 | std::uint64_t{p[n / 2]} << 8 | p[n - 1]);
  }
  return mix(h, h >> 32);
}

const bool* WatchAnswers::Find(std::string_view name, std::uint64_t hash) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.round != round_) return nullptr;
    if (slot.hash == low && slot.name == name) return &slot.watched;
  }
}

void WatchAnswers::Keep(std::string_view name, std::uint64_t hash, bool watched) {
  if (size_ >= kMaxNames) Clear();
  if (2 * (size_ + 1) > slots_.size()) {
    // Twice as many slots (64 at first), the kept names moved over.
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(std::max<size_t>(64, 2 * old.size()));
    for (Slot& slot : old) {
      if (slot.round == round_) std::swap(slots_[FreeSlot(slot.hash)], slot);
    }
  }
  Slot& slot = slots_[FreeSlot(hash)];
  slot.name.assign(name);  // the buffer of a name dropped before is reused
  slot.hash = static_cast<std::uint32_t>(hash);
  slot.round = round_;
  slot.watched = watched;
  ++size_;
}

size_t WatchAnswers::FreeSlot(std::uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>(hash) & mask;
  while (slots_[i].round == round_) i = (i + 1) & mask;
  return i;
}

void WatchAnswers::Clear() {
  // The slots of the rounds before count as free; once in 2^32 rounds the
  // count starts again, every slot marked free.
  size_ = 0;
  if (++round_ == 0) {
    for (Slot& slot : slots_) slot.round = 0;
    round_ = 1;
  }
}

}  // namespace horone

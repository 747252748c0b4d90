// The table in which the watch list keeps its answers (watch_list.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horone {

// The watch list's answers per user name, exact bytes: whether the list
// box's lookup found the name. At most kMaxNames names are kept; the next
// new one starts the table afresh, so a lobby's speakers, who come back
// again and again, stay in it, and a stream of new names costs no more
// memory than that: 2 * kMaxNames slots at most (48 bytes each in the
// 64-bit build), with the names too long for a string's own buffer.
class WatchAnswers {
 public:
  static constexpr std::size_t kMaxNames = 4096;

  // The hash that Find and Keep take, of `name`'s bytes.
  static std::uint64_t Hash(std::string_view name);
  // The kept answer for `name`, nullptr when there is none.
  const bool* Find(std::string_view name, std::uint64_t hash) const;
  // Keeps an answer for a name that Find did not find.
  void Keep(std::string_view name, std::uint64_t hash, bool watched);
  // Drops every answer, at once: the slots of the round before count as
  // free from then on.
  void Clear();
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::string name;
    std::uint32_t hash = 0;   // the hash's low half
    std::uint32_t round = 0;  // in use while it is round_
    bool watched = false;
  };
  // The first free slot from the hash's place.
  std::size_t FreeSlot(std::uint64_t hash) const;
  // Open addressing, linear probing, at most half full; a power of two.
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  std::uint32_t round_ = 1;
};

}  // namespace horone

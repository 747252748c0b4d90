#include "lists/watch_list.h"

namespace horone {

void WatchList::Load() {
  buffer_ = std::make_unique<StringList>();
  bool readable = true;
  StringList lines = file_.Read(readable);
  if (!lines.empty()) list_.Replace(std::move(lines));
  loaded_ = readable;
  unreadable_ = !readable;
}

std::optional<SetAside> WatchList::Save() {
  // A run that never loaded the stored list keeps the file as it is rather
  // than replace it with this run's entries.
  if (!loaded_ && !unreadable_) return std::nullopt;
  // After a failed Exit the buffer is gone; a new one serves the retry.
  if (!buffer_) buffer_ = std::make_unique<StringList>();
  *buffer_ = list_.Items();
  std::optional<SetAside> aside = file_.Save(*buffer_, loaded_);
  buffer_.reset();
  return aside;
}

bool WatchList::Watches(std::string_view user) {
  const std::uint32_t generation = list_.Generation();
  if (generation != answersGeneration_) {
    answers_.Clear();
    answersGeneration_ = generation;
  }
  const std::uint64_t hash = WatchAnswers::Hash(user);
  if (const bool* known = answers_.Find(user, hash)) return *known;
  const bool watched = list_.ContainsEqual(user);
  answers_.Keep(user, hash, watched);
  return watched;
}

}  // namespace horone

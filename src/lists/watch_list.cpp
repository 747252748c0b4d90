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

}  // namespace horone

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
  std::optional<SetAside> aside;
  if (loaded_) {
    file_.Write(*buffer_);
  } else if (!buffer_->empty()) {
    // The stored file could not be read: it may hold names this run never
    // saw, so this run's names go beside it.
    aside = file_.WriteBeside(*buffer_);
  }
  buffer_.reset();
  return aside;
}

}  // namespace horone

#include "lists/watch_list.h"

namespace horone {

void WatchList::Load() {
  buffer_ = std::make_unique<StringList>();
  bool readable = true;
  StringList lines = file_.Read(readable);
  if (!lines.empty()) list_.Replace(std::move(lines));
  loaded_ = readable;
}

void WatchList::Save() {
  // A run that never loaded the stored list (or could not read it) keeps
  // the file as it is rather than replace it with this run's entries.
  if (!loaded_) return;
  // After a failed Exit the buffer is gone; a new one serves the retry.
  if (!buffer_) buffer_ = std::make_unique<StringList>();
  *buffer_ = list_.Items();
  file_.Write(*buffer_);
  buffer_.reset();
}

}  // namespace horone

#include "lists/message_history.h"

#include <algorithm>

namespace horone {

int SentMessages::FindEqual(const std::string& text) const {
  const StringList& list = *history_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (locale_.CompareText(list[i], text) == 0) return static_cast<int>(i);
  }
  return -1;
}

void SentMessages::SortAndShow() {
  std::sort(history_->begin(), history_->end(),
            [&](const std::string& a, const std::string& b) { return locale_.CompareText(a, b) < 0; });
  input_.SetItems(*history_);
}

void SentMessages::Load() {
  history_ = std::make_unique<StringList>();
  bool readable = true;
  StringList lines = file_.Read(readable);
  loaded_ = readable;
  input_.SetItems(lines);
  *history_ = std::move(lines);
}

void SentMessages::Record(const std::string& text) {
  if (text.empty() || !history_ || FindEqual(text) >= 0) return;
  history_->push_back(text);
  SortAndShow();
}

void SentMessages::Remove(const std::string& text) {
  if (text.empty() || !history_) return;
  const int at = FindEqual(text);
  if (at < 0) return;
  history_->erase(history_->begin() + at);
  SortAndShow();
}

std::optional<SetAside> SentMessages::Save() {
  if (!history_) return std::nullopt;  // a run that never created it keeps the file
  std::optional<SetAside> aside = file_.Save(*history_, loaded_);
  history_.reset();
  return aside;
}

}  // namespace horone

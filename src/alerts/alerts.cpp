#include "alerts/alerts.h"

#include <algorithm>
#include <cstring>

#include "base/integer.h"
#include "base/text.h"

namespace horone {

void KeywordMatcher::Set(const std::vector<std::string>& keywords) {
  keywords_.clear();
  std::fill(pairs_.begin(), pairs_.end(), false);
  single_.fill(false);
  for (const std::string& k : keywords) {
    if (k.empty()) continue;
    Keyword keyword;
    LowerLetters(k, keyword.lowered);
    size_t end = 0;
    while (end < k.size()) end += IsLeadByte(k[end]) ? 2 : 1;
    keyword.endsInLeadByte = end > k.size();
    const auto first = static_cast<unsigned char>(keyword.lowered[0]);
    if (keyword.lowered.size() == 1) {
      single_[first] = true;
    } else {
      pairs_[PairBit(first, static_cast<unsigned char>(keyword.lowered[1]))] = true;
    }
    keywords_.push_back(std::move(keyword));
  }
  std::stable_sort(keywords_.begin(), keywords_.end(), [](const Keyword& a, const Keyword& b) {
    return static_cast<unsigned char>(a.lowered[0]) < static_cast<unsigned char>(b.lowered[0]);
  });
  size_t k = 0;
  for (unsigned b = 0; b <= 256; ++b) {
    while (k < keywords_.size() && static_cast<unsigned char>(keywords_[k].lowered[0]) < b) ++k;
    from_[b] = static_cast<std::uint32_t>(k);
  }
}

bool KeywordMatcher::Matches(std::string_view content) {
  if (keywords_.empty()) return false;
  LowerLetters(content, content_);
  const char* const text = content_.data();
  const size_t n = content_.size();
  // Lowering keeps every lead byte, so stepping through the lowered text
  // meets the same character boundaries as the content's.
  for (size_t at = 0; at < n; at += IsLeadByte(text[at]) ? 2 : 1) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (from_[first] == from_[first + 1]) continue;
    if (!single_[first] && (at + 1 == n || !pairs_[PairBit(first, static_cast<unsigned char>(text[at + 1]))])) {
      continue;
    }
    for (unsigned k = from_[first]; k < from_[first + 1]; ++k) {
      const Keyword& keyword = keywords_[k];
      const size_t size = keyword.lowered.size();
      if (size > n - at || std::memcmp(text + at, keyword.lowered.data(), size) != 0) continue;
      // A keyword ending in a lone lead byte would end inside the content's
      // character, unless the content ends there too.
      if (keyword.endsInLeadByte && at + size != n) continue;
      return true;
    }
  }
  return false;
}

void Alerts::LoadSettings(const std::string& settingsPath) {
  const std::optional<std::string> enabled = section_.Read(platform_, settingsPath, "Enabled");
  const std::optional<std::string> sound = section_.Read(platform_, settingsPath, "Sound");
  enabled_ = enabled ? ParseFlag(*enabled, false) : false;
  sound_ = sound ? ParseFlag(*sound, false) : false;
}

void Alerts::SaveSettings(const std::string& settingsPath) {
  if (!section_.Due()) return;
  section_.Write(platform_, settingsPath, "Enabled", enabled_ ? "1" : "0");
  section_.Write(platform_, settingsPath, "Sound", sound_ ? "1" : "0");
}

void Alerts::UserSetEnabled(bool on) {
  enabled_ = on;
  section_.UserSwitched();
}

void Alerts::UserSetSound(bool on) {
  sound_ = on;
  section_.UserSwitched();
}

void Alerts::LoadKeywords() {
  bool readable = true;
  keywords_ = file_.Read(readable);
  readable_ = readable;
  changed_ = false;
  matcher_.Set(keywords_);
}

bool Alerts::AddKeyword(std::string keyword) {
  if (keyword.empty()) return false;
  keywords_.push_back(std::move(keyword));
  changed_ = true;
  matcher_.Set(keywords_);
  return true;
}

void Alerts::RemoveKeyword(int index) {
  if (index < 0 || index >= static_cast<int>(keywords_.size())) return;
  keywords_.erase(keywords_.begin() + index);
  changed_ = true;
  matcher_.Set(keywords_);
}

bool Alerts::SaveKeywords() {
  if (!readable_) return false;
  if (!changed_) return true;
  file_.Write(keywords_);
  changed_ = false;
  return true;
}

bool Alerts::Match(std::string_view user, std::string_view content) {
  // The keywords first: they cost less than the lookup's comparisons.
  return matcher_.Matches(content) || watchList_.ContainsEqual(user);
}

AlertActions Alerts::OnLogged(std::string_view user, std::string_view content) {
  if (!enabled_) return {};
  if (logAllUsers_ && !Match(user, content)) return {};
  AlertActions actions{true, true, false};
  if (sound_) {
    const std::int64_t now = platform_.clock.Milliseconds();
    if (!lastSound_ || now - *lastSound_ >= kSoundIntervalMs) {
      lastSound_ = now;
      actions.sound = true;
    }
  }
  return actions;
}

}  // namespace horone

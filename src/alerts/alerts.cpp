#include "alerts/alerts.h"

#include <algorithm>

#include "base/integer.h"
#include "base/text.h"

namespace horone {

void KeywordMatcher::Set(const std::vector<std::string>& keywords) {
  keywords_.clear();
  members_.clear();
  std::fill(start_.begin(), start_.end(), std::uint16_t{0});
  ranges_.assign(1, Range{});  // index 0: none
  for (const std::string& k : keywords) {
    if (k.empty()) continue;
    Keyword keyword;
    LowerLetters(k, keyword.lowered);
    size_t end = 0;
    while (end < k.size()) end += IsLeadByte(k[end]) ? 2 : 1;
    keyword.endsInLeadByte = end > k.size();
    keywords_.push_back(std::move(keyword));
  }
  // Per start of two bytes, the keywords that begin with them, and those of
  // one byte that is the first (they match whatever follows).
  std::vector<std::vector<std::uint32_t>> byStart(256 * kSeconds);
  for (std::uint32_t i = 0; i < keywords_.size(); ++i) {
    const std::string& lowered = keywords_[i].lowered;
    const unsigned first = static_cast<unsigned char>(lowered[0]);
    if (lowered.size() == 1) {
      for (unsigned second = 0; second < kSeconds; ++second) byStart[first * kSeconds + second].push_back(i);
    } else {
      byStart[first * kSeconds + static_cast<unsigned char>(lowered[1])].push_back(i);
    }
  }
  for (size_t s = 0; s < byStart.size(); ++s) {
    if (byStart[s].empty()) continue;
    if (ranges_.size() > 0xFFFF) break;  // more starts than a table entry can name: the rest is not looked for
    start_[s] = static_cast<std::uint16_t>(ranges_.size());
    const auto from = static_cast<std::uint32_t>(members_.size());
    members_.insert(members_.end(), byStart[s].begin(), byStart[s].end());
    ranges_.push_back({from, static_cast<std::uint32_t>(members_.size())});
  }
}

bool KeywordMatcher::StandsAt(const Keyword& keyword, const unsigned char* content, size_t at, size_t n) {
  const auto* k = reinterpret_cast<const unsigned char*>(keyword.lowered.data());
  const size_t size = keyword.lowered.size();
  if (size > n - at) return false;
  // Step through the content's characters: a keyword that stands there has
  // the same boundaries, since lowering keeps every lead byte.
  size_t j = 0;
  while (j < size) {
    const unsigned c = content[at + j];
    if (IsLeadByte(static_cast<char>(c))) {
      if (c != k[j]) return false;
      // A keyword ending in a lone lead byte would end inside this
      // character, unless the content ends there too.
      if (j + 1 == size) return !keyword.endsInLeadByte || at + size == n;
      if (LowerTrail(c, content[at + j + 1]) != k[j + 1]) return false;
      j += 2;
    } else {
      if (LowerByte(c) != k[j]) return false;
      ++j;
    }
  }
  return true;
}

bool KeywordMatcher::Matches(std::string_view content) const {
  if (keywords_.empty()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
  const size_t n = content.size();
  const std::uint16_t* const start = start_.data();
  size_t at = 0;
  while (at < n) {
    // The character's first two bytes as LowerLetters would leave them (the
    // second one is the next character's first byte after a single-byte
    // character, kEnd at the content's end).
    const unsigned c = bytes[at];
    const bool lead = IsLeadByte(static_cast<char>(c));
    const unsigned first = lead ? c : LowerByte(c);
    const unsigned second = at + 1 == n ? kEnd : lead ? LowerTrail(c, bytes[at + 1]) : LowerByte(bytes[at + 1]);
    if (const std::uint16_t r = start[first * kSeconds + second]) {
      for (std::uint32_t k = ranges_[r].from; k < ranges_[r].to; ++k) {
        if (StandsAt(keywords_[members_[k]], bytes, at, n)) return true;
      }
    }
    at += lead ? 2 : 1;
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

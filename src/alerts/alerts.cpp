#include "alerts/alerts.h"

#include <utility>

#include "base/integer.h"

namespace horone {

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

std::optional<SetAside> Alerts::SaveKeywords() {
  if (!changed_) return std::nullopt;
  std::optional<SetAside> aside = file_.Save(keywords_, readable_);
  changed_ = false;
  return aside;
}

bool Alerts::Match(std::string_view user, std::string_view content) {
  // The list's answer first: while the list filters, the intake has asked
  // for it already and the keywords need not be looked for.
  return watchList_.Watches(user) || matcher_.Matches(content);
}

AlertActions Alerts::OnLogged(std::string_view user, std::string_view content) {
  if (!enabled_) return {};
  if (!Match(user, content)) return {};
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

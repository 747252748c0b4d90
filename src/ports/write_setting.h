// Writing one key of the settings file, as every setting is written.
#pragma once

#include <optional>
#include <string>

#include "ports/ports.h"

namespace horone {

// Writes `value`; a file that cannot be written is the error
// "<path> に書き込めません".
void WriteSetting(Platform& platform, const std::string& path, const char* section, const char* key,
                  const std::string& value);

// A section of the settings file that belongs to something added after the
// file's first users (section "Log", section "Alert"): read at start, and
// written only when the file had the section already or the user used one
// of its switches during the run, so that a settings file from before it
// stays as it was.
class OptionalSection {
 public:
  explicit OptionalSection(const char* name) : name_(name) {}
  // The stored text of `key`; a key that is there marks the section stored.
  std::optional<std::string> Read(Platform& platform, const std::string& path, const char* key);
  // The user used one of the section's switches.
  void UserSwitched() { switched_ = true; }
  // Whether the section is to be written at close.
  bool Due() const { return stored_ || switched_; }
  void Write(Platform& platform, const std::string& path, const char* key, const std::string& value) {
    WriteSetting(platform, path, name_, key, value);
  }

 private:
  const char* name_;
  bool stored_ = false;    // the settings file had the section
  bool switched_ = false;  // the user switched something of it this run
};

}  // namespace horone

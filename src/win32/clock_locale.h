// The clock and the user's locale (dates, the time separator, collation,
// case-blind search).
#pragma once

#include <windows.h>

#include <string>

#include "ports/ports.h"

namespace horone::win32 {

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
  std::int64_t Milliseconds() override;
};

class UserLocale : public Locale {
 public:
  UserLocale();
  std::string ShortDate(const LocalTime& time) override;
  std::string TimeSeparator() override { return separator_; }
  int CompareText(std::string_view a, std::string_view b) override;
  std::string PathForDisplay(const std::string& utf8Path) override;
  std::string TextToUtf8(std::string_view text) override;
  bool ContainsText(std::string_view text, std::string_view pattern) override;

 private:
  std::string separator_;
  std::string pattern_;                       // the last pattern of ContainsText,
  std::wstring foldedPattern_, foldedText_;   // folded once for a whole search
};

}  // namespace horone::win32

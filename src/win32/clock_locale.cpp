#include "win32/clock_locale.h"

#include "win32/text_win32.h"

namespace horone::win32 {

LocalTime SystemClock::Now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

std::int64_t SystemClock::Milliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

UserLocale::UserLocale() {
  wchar_t buf[8] = {};
  separator_ = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, 8) > 1 ? Narrow(buf) : ":";
}

std::string UserLocale::ShortDate(const LocalTime& t) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  wchar_t buf[80] = {};
  const int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 80);
  return n > 1 ? Narrow(std::wstring_view(buf, static_cast<size_t>(n - 1))) : std::string();
}

int UserLocale::CompareText(std::string_view a, std::string_view b) {
  // Scratch buffers of the calling thread: the past-log search compares
  // user names on its worker while the window's thread compares its own.
  thread_local std::wstring wa, wb;
  wa = Widen(a);
  wb = Widen(b);
  const int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.data(), static_cast<int>(wa.size()),
                               wb.data(), static_cast<int>(wb.size()));
  if (r == 0) return a.compare(b);  // the call failed: fall back to bytes
  return r - CSTR_EQUAL;
}

std::string UserLocale::PathForDisplay(const std::string& utf8Path) { return Narrow(FromUtf8(utf8Path)); }

std::string UserLocale::TextToUtf8(std::string_view text) { return ToUtf8(Widen(text)); }

namespace {
// Lower case as the user's locale has it (LCMAP_LINGUISTIC_CASING: the
// locale's own rules, not only the invariant table). Lowering keeps the
// length, so the text is mapped in place; a failed call leaves it as it is.
void FoldCase(std::wstring& text) {
  if (text.empty()) return;
  std::wstring folded(text.size(), L'\0');
  const int n = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, text.data(),
                             static_cast<int>(text.size()), folded.data(), static_cast<int>(folded.size()));
  if (n == static_cast<int>(text.size())) text.swap(folded);
}
}  // namespace

bool UserLocale::ContainsText(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return true;
  // A find asks about one pattern for many rows: it is folded once.
  if (pattern != pattern_ || foldedPattern_.empty()) {
    pattern_ = pattern;
    foldedPattern_ = Widen(pattern);
    FoldCase(foldedPattern_);
  }
  // In UTF-16 a match is always of whole characters, never of a trail byte.
  foldedText_ = Widen(text);
  FoldCase(foldedText_);
  return foldedText_.find(foldedPattern_) != std::wstring::npos;
}

}  // namespace horone::win32

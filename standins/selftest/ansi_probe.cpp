// standin_ansi_probe.exe JOURNAL: what the text-carrying calls toward the
// stand-in game's ANSI windows deliver, W and A forms side by side, from a
// process whose ANSI code page may differ from the game's. Not a test: it
// prints what it sees, one line per call, "exact" or what came instead.
//
// Start the game first (its journal is JOURNAL), e.g. the game under the
// Japanese locale and the probe under C.UTF-8:
//   LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine64 gameclient.exe --ansi --journal J &
//   HORONE_LANG=C.UTF-8 scripts/wine-run.sh standin_ansi_probe.exe J
// (standins/README.md has the results.)

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kItem[] = L"3卓 表示ソフト プレイ中";
constexpr wchar_t kTitle[] = L"第12卓 東南戦 喰断あり";
constexpr wchar_t kSent[] = L"表示ソフト　よろしく～";

std::string ToCp932(std::wstring_view w) {
  std::string out(w.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(932, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string ToUtf8(std::wstring_view w) {
  std::string out(w.size() * 4 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (const char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

void Report(const char* call, bool exact, const std::string& got) {
  std::printf("%-58s %s%s\n", call, exact ? "exact" : "NOT exact: ", exact ? "" : got.c_str());
  std::fflush(stdout);
}

HWND g_control = nullptr;

bool Command(const std::wstring& command) {
  const std::string bytes = ToUtf8(command);
  COPYDATASTRUCT cds{1, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(g_control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 10000, &result);
  return result == 1;
}

std::string LastJournalLine(const std::wstring& journal, std::string_view prefix) {
  HANDLE f = CreateFileW(journal.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string all;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) all.append(buf, got);
  CloseHandle(f);
  std::string last;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    if (line.compare(0, prefix.size(), prefix) == 0) last = line;
    at = end + 1;
  }
  return last;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: standin_ansi_probe JOURNAL\n");
    return 2;
  }
  const std::wstring journal = argv[1];
  for (int i = 0; i < 200 && !g_control; ++i, Sleep(100)) g_control = FindWindowW(L"HoroneStandinControl", nullptr);
  if (!g_control) {
    std::fprintf(stderr, "no stand-in game running\n");
    return 3;
  }
  std::printf("probe: ANSI code page %u\n", GetACP());
  std::printf("game:  %s\n", LastJournalLine(journal, "ansi codepage").c_str());
  Command(L"lobby list " + std::wstring(kItem));
  Command(L"table open " + std::wstring(kTitle));
  HWND lobby = nullptr;
  for (int i = 0; i < 100 && !lobby; ++i, Sleep(100)) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"#32770", nullptr)) != nullptr) {
      if (FindWindowExW(w, nullptr, L"Button", L"観戦(&F)")) lobby = w;
    }
  }
  HWND table = FindWindowW(L"KatuGameMjMain", nullptr);
  if (!lobby || !table) {
    std::fprintf(stderr, "no lobby or table window\n");
    return 3;
  }
  HWND list = FindWindowExW(lobby, nullptr, L"ListBox", nullptr);
  HWND input = FindWindowExW(table, nullptr, L"Edit", nullptr);
  std::printf("the game's windows are %s\n", IsWindowUnicode(table) ? "Unicode" : "ANSI");

  const std::string title932 = ToCp932(kTitle), item932 = ToCp932(kItem), sent932 = ToCp932(kSent);

  // Titles.
  wchar_t wbuf[256] = {};
  GetWindowTextW(table, wbuf, 256);
  Report("GetWindowTextW(table window)", std::wstring(wbuf) == kTitle, ToUtf8(wbuf));
  DWORD_PTR n = 0;
  SendMessageTimeoutW(table, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(wbuf), SMTO_NORMAL, 5000, &n);
  Report("SendMessageW(table window, WM_GETTEXT)", std::wstring(wbuf) == kTitle, ToUtf8(wbuf));
  char abuf[256] = {};
  GetWindowTextA(table, abuf, 256);
  Report("GetWindowTextA(table window), as code page 932", abuf == title932, Hex(abuf) + " (want " + Hex(title932) + ")");
  SendMessageTimeoutA(table, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(abuf), SMTO_NORMAL, 5000, &n);
  Report("SendMessageA(table window, WM_GETTEXT), as code page 932", abuf == title932,
         Hex(abuf) + " (want " + Hex(title932) + ")");
  const std::string button932 = ToCp932(L"観戦(&F)");
  Report("FindWindowExW(lobby, Button, UTF-16 spectate title)",
         FindWindowExW(lobby, nullptr, L"Button", L"観戦(&F)") != nullptr, "not found");
  Report("FindWindowExA(lobby, Button, code page 932 spectate title)",
         FindWindowExA(lobby, nullptr, "Button", button932.c_str()) != nullptr, "not found");

  // The table list.
  SendMessageTimeoutW(list, LB_SETCURSEL, 0, 0, SMTO_NORMAL, 5000, &n);
  DWORD_PTR len = 0;
  SendMessageTimeoutW(list, LB_GETTEXTLEN, 0, 0, SMTO_NORMAL, 5000, &len);
  std::wstring item(len + 1, L'\0');
  SendMessageTimeoutW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item.data()), SMTO_NORMAL, 5000, &n);
  item.resize(n <= len ? n : 0);
  Report("SendMessageW(list, LB_GETTEXT)", item == kItem, ToUtf8(item));
  std::printf("  (LB_GETTEXTLEN W answered %u for %u UTF-16 units, %u bytes of code page 932)\n",
              static_cast<unsigned>(len), static_cast<unsigned>(std::wstring_view(kItem).size()),
              static_cast<unsigned>(item932.size()));
  std::string aitem(256, '\0');
  SendMessageTimeoutA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(aitem.data()), SMTO_NORMAL, 5000, &n);
  aitem.resize(std::string_view(aitem.c_str()).size());
  Report("SendMessageA(list, LB_GETTEXT), as code page 932", aitem == item932,
         Hex(aitem) + " (want " + Hex(item932) + ")");

  // Text into the chat input: what the ANSI window procedure receives.
  SendMessageTimeoutW(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSent), SMTO_NORMAL, 5000, &n);
  std::string got = LastJournalLine(journal, "bytes settext table ");
  Report("SendMessageW(input, WM_SETTEXT, UTF-16)", got == "bytes settext table " + Hex(sent932), got);
  SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sent932.c_str()), SMTO_NORMAL, 5000, &n);
  got = LastJournalLine(journal, "bytes settext table ");
  Report("SendMessageA(input, WM_SETTEXT, code page 932 bytes)", got == "bytes settext table " + Hex(sent932), got);
  Command(L"table close");
  return 0;
}

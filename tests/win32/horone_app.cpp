#include "horone_app.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include <sstream>

namespace horonetest {

using namespace wintest;

namespace {

std::wstring BuiltFile(const char* unixPath) {
  auto p = dosPath(unixPath);
  if (!p) throw Error(std::string("no Windows path for ") + unixPath);
  return *p;
}

void CopyInto(const std::wstring& from, const std::wstring& folder) {
  const auto slash = from.find_last_of(L"\\/");
  const std::wstring name = from.substr(slash + 1);
  if (!CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE)) throwLastError("CopyFileW");
}

}  // namespace

int CountdownLeft(const HoroneApp& app) {
  const std::wstring t = app.Panel(4);
  const size_t m = t.find(L'分');
  const size_t start = t.find_first_of(L"0123456789");
  if (m == std::wstring::npos || start == std::wstring::npos || start > m) return -1;
  return std::stoi(t.substr(start, m - start)) * 60 + std::stoi(t.substr(m + 1));
}

::testing::AssertionResult CountdownRanDown(const HoroneApp& app, int* left) {
  constexpr int kRunDown = 596;  // 9分56秒: four seconds after a restart
  int now = -1;
  waitUntil(
      [&] {
        now = CountdownLeft(app);
        return now >= 0 && now <= kRunDown;
      },
      kWait, 100);
  if (now < 0 || now > kRunDown) {
    return ::testing::AssertionFailure() << "the countdown did not run down to 9分56秒: " << toUtf8(app.Panel(4));
  }
  *left = now;
  return ::testing::AssertionSuccess() << "the countdown shows " << now << " s";
}

::testing::AssertionResult CountdownRestarted(const HoroneApp& app, int before) {
  if (waitUntil([&] { return CountdownLeft(app) > before; }, kWait)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the countdown did not start again (from " << before
                                       << " s): " << toUtf8(app.Panel(4));
}

CountdownWatch::CountdownWatch(const HoroneApp& app) : app_(app) {
  thread_ = CreateThread(nullptr, 0, &CountdownWatch::Watch, this, 0, nullptr);
  if (!thread_) throwLastError("CreateThread");
}

DWORD WINAPI CountdownWatch::Watch(void* self) {
  auto* w = static_cast<CountdownWatch*>(self);
  while (!InterlockedCompareExchange(&w->stop_, 0, 0)) {
    int left = -1;
    try {
      left = CountdownLeft(w->app_);
    } catch (const Error&) {
    }
    if (left > w->largest_) InterlockedExchange(&w->largest_, left);
    InterlockedIncrement(&w->readings_);
    Sleep(20);
  }
  return 0;
}

int CountdownWatch::Stop() {
  if (thread_) {
    waitUntil([&] { return InterlockedCompareExchange(&readings_, 0, 0) > 0; }, kWait);
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return largest_;
}

int ScreenDpi() {
  // Aware of the DPI like ホロネ, so that sizes read here are real pixels.
  static const int dpi = [] {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HDC dc = GetDC(nullptr);
    const int d = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return d > 0 ? d : 96;
  }();
  return dpi;
}

HoroneApp::HoroneApp() : dir_(L"horone"), elsewhere_(L"cwd") {
  ScreenDpi();
  CopyInto(BuiltFile(HORONE_EXE), dir_.path());
  CopyInto(BuiltFile(HOROHK_DLL), dir_.path());
  CopyInto(BuiltFile(GAMECLIENT_EXE), dir_.path());
  journal_ = dir_.file(L"journal.txt");
}

HoroneApp::HoroneApp(const Package& package) : dir_(L"ホロネ の フォルダ"), elsewhere_(L"cwd") {
  ScreenDpi();
  journal_ = dir_.file(L"journal.txt");
  const int rc = Shell("unzip -q -j \"$1\" -d \"$2\"", {package.zip, UnixFile(L"")});
  if (rc != 0) throw Error("unzip " + package.zip + " failed: " + std::to_string(rc));
}

HoroneApp::~HoroneApp() {
  if (app_.running()) app_.terminate();
  if (game_.running()) game_.terminate();
}

bool HoroneApp::AnsiGame() { return getEnv(L"HORONE_GAME_ANSI").value_or(L"") == L"1"; }

void HoroneApp::StartGame(const std::vector<std::string>& script) {
  std::vector<std::wstring> args = {L"--journal", journal_};
  if (!script.empty()) {
    std::string text;
    for (const auto& l : script) text += l + "\n";
    writeFileBytes(dir_.file(L"game-script.txt"), text);
    args.push_back(L"--script");
    args.push_back(dir_.file(L"game-script.txt"));
  }
  if (AnsiGame()) args.push_back(L"--ansi");
  const std::wstring lang = getEnv(L"HORONE_GAME_LANG").value_or(L"");
  if (lang.empty()) {
    ProcessOptions o;
    o.exe = dir_.file(L"gameclient.exe");
    o.args = args;
    o.workDir = dir_.path();
    game_ = Process::start(o);
  } else {
    // A locale of its own, as a Japanese game on a foreign system: Wine takes
    // a process's code page from the Unix locale it starts with, and a child
    // started with CreateProcess gets its parent's Unix environment whatever
    // its Windows environment says. So a Linux shell starts the Wine loader
    // with the locale set, and leaves it running.
    static constexpr char kScript[] = R"sh(cd "$1" || exit 4
loader=$2 exe=$3 lang=$4
shift 4
LANG=$lang LC_ALL=$lang "$loader" "$exe" "$@" </dev/null >/dev/null 2>&1 &
)sh";
    const bool wide = sizeof(void*) == 8;
    std::string loader = wide ? "/usr/lib/wine/wine64" : "/usr/lib/wine/wine";
    if (auto own = getEnv(wide ? L"HORONE_WINE64" : L"HORONE_WINE32"); own && !own->empty()) loader = toUtf8(*own);
    std::vector<std::string> shellArgs = {UnixFile(L""), loader, UnixFile(L"gameclient.exe"), toUtf8(lang)};
    for (const auto& a : args) shellArgs.push_back(toUtf8(a));
    ASSERT_EQ(Shell(kScript, shellArgs), 0) << "could not start the game under " << toUtf8(lang);
    HWND control = waitForTopLevelWindow({L"HoroneStandinControl", L"", 0, false}, kWait);
    ASSERT_NE(control, nullptr) << "the stand-in game client did not start under " << toUtf8(lang);
    game_ = Process::open(windowProcessId(control));
  }
  ASSERT_NE(waitForTopLevelWindow({L"HoroneStandinControl", L"", game_.pid(), false}, kWait), nullptr)
      << "the stand-in game client did not start";
  // The ANSI game's texts are code page 932 only where its system code page
  // is 932 (the Japanese locale), whatever ホロネ's is.
  if (AnsiGame()) {
    ASSERT_TRUE(WaitJournal("ansi codepage 932")) << "the ANSI game does not run with code page 932";
  }
}

bool HoroneApp::GameCommand(const std::string& utf8Command) {
  HWND control = findTopLevelWindow({L"HoroneStandinControl", L"", game_.pid(), false});
  if (!control) return false;
  COPYDATASTRUCT cds{1, static_cast<DWORD>(utf8Command.size()), const_cast<char*>(utf8Command.data())};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 10000, &result);
  return result == 1;
}

std::vector<std::string> HoroneApp::Journal() const {
  std::vector<std::string> lines;
  auto bytes = tryReadFileBytes(journal_);
  if (!bytes) return lines;
  std::istringstream in(*bytes);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

bool HoroneApp::WaitJournal(const std::string& line, DWORD timeoutMs) const {
  return waitUntil(
      [&] {
        for (const auto& l : Journal()) {
          if (l == line) return true;
        }
        return false;
      },
      timeoutMs);
}

void HoroneApp::Start(const std::vector<std::pair<std::wstring, std::wstring>>& env, bool waitShown) {
  ProcessOptions o;
  o.exe = dir_.file(L"horone.exe");
  o.workDir = elsewhere_.path();
  o.env = env;
  app_ = Process::start(o);
  if (waitShown) WaitShown();
}

void HoroneApp::WaitShown() {
  main_ = waitForTopLevelWindow({L"TForm2", L"ホロネ v1.01", app_.pid(), true}, kWait);
  ASSERT_NE(main_, nullptr) << "ホロネ's main window did not appear";
  ASSERT_TRUE(waitUntil([&] { return Status() && Panel(2) != L""; }, kWait)) << "creation did not finish";
}

void HoroneApp::SetClock(const std::string& dateTime) const {
  // Replaced in one step, so the clock never reads half a file.
  const std::wstring temp = File(L"clock.tmp");
  writeFileBytes(temp, dateTime + "\n");
  if (!MoveFileExW(temp.c_str(), File(L"clock.txt").c_str(), MOVEFILE_REPLACE_EXISTING)) {
    throwLastError("MoveFileExW clock.txt");
  }
}

void HoroneApp::StartWithClock(const std::string& dateTime) {
  SetClock(dateTime);
  // A Windows process that Wine starts gets the Unix environment of its
  // parent, not the one given to CreateProcess; so a Linux shell starts the
  // Wine loader with the preload itself, and leaves it running. The clock
  // file is read at every reading of the realtime clock; the monotonic
  // clock (timers, timeouts) is left alone.
  // The i686 build runs under the i386 loader, which reads the clock through
  // entry points that the i386 libfaketime does not wrap: there our own
  // clock_i386.so (tests/win32/clock_i386) does, from the same file. The
  // x86_64 loader takes the x86_64 libfaketime (where both are installed,
  // the dynamic linker would skip the other one and the clock be real).
  static constexpr char kScript[] = R"sh(lib=$5
if [ -z "$lib" ]; then
  for f in /usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 /usr/lib/faketime/libfaketimeMT.so.1; do
    if [ -f "$f" ]; then lib=$f; break; fi
  done
fi
[ -n "$lib" ] || { echo "no libfaketime (Debian package faketime)"; exit 3; }
cd "$4" || exit 4
LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$2 FAKETIME_NO_CACHE=1 DONT_FAKE_MONOTONIC=1 \
  "$3" "$1" </dev/null >/dev/null 2>&1 &
)sh";
  const bool wide = sizeof(void*) == 8;
  std::string loader = wide ? "/usr/lib/wine/wine64" : "/usr/lib/wine/wine";
  if (auto own = getEnv(wide ? L"HORONE_WINE64" : L"HORONE_WINE32"); own && !own->empty()) loader = toUtf8(*own);
  auto cwd = unixPath(elsewhere_.path());
  ASSERT_TRUE(cwd.has_value()) << "not under Wine";
#ifdef CLOCK_I386_SO
  const std::string preload = CLOCK_I386_SO;
#else
  const std::string preload;
#endif
  ASSERT_EQ(Shell(kScript, {UnixFile(L"horone.exe"), UnixFile(L"clock.txt"), loader, *cwd, preload}), 0)
      << "could not start ホロネ under libfaketime";
  main_ = waitForTopLevelWindow({L"TForm2", L"ホロネ v1.01", 0, true}, kWait);
  ASSERT_NE(main_, nullptr) << "ホロネ's main window did not appear";
  app_ = Process::open(windowProcessId(main_));
  ASSERT_TRUE(waitUntil([&] { return Status() && Panel(2) != L""; }, kWait)) << "creation did not finish";
}

Process HoroneApp::StartSecondCopy() {
  ProcessOptions o;
  o.exe = dir_.file(L"horone.exe");
  o.workDir = elsewhere_.path();
  return Process::start(o);
}

HWND HoroneApp::Grid() const { return findChild(main_, L"SysListView32"); }
HWND HoroneApp::Status() const { return findChild(main_, L"msctls_statusbar32"); }
HWND HoroneApp::ListBox1() const { return findChild(main_, L"ListBox"); }
HWND HoroneApp::ComboBox1() const { return findChild(main_, L"ComboBox"); }
HWND HoroneApp::Edit1() const { return FindWindowExW(main_, nullptr, L"TEdit", nullptr); }

HWND HoroneApp::Edit2() const {
  for (HWND h : childWindows(main_, L"TEdit")) {
    if (GetParent(h) != main_) return h;
  }
  return nullptr;
}

HWND HoroneApp::ButtonNamed(std::wstring_view text, int nth) const { return findButton(main_, text, nth); }

HWND HoroneApp::Button1() const {
  for (HWND h : childWindows(main_, L"Button")) {
    if (windowText(h) == L"削除" && windowClass(GetParent(h)) == L"TPanel") return h;
  }
  return nullptr;
}

HWND HoroneApp::Button5() const {
  for (HWND h : childWindows(main_, L"Button")) {
    if (windowText(h) == L"削除" && windowClass(GetParent(h)) == L"Button") return h;
  }
  return nullptr;
}

bool HoroneApp::Deliver(const std::wstring& line) const {
  HWND edit = Edit1();
  if (!edit) return false;
  DWORD_PTR r = 0;
  return SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str()), SMTO_NORMAL, 10000, &r) &&
         r == TRUE;
}

std::wstring HoroneApp::TakeMessage(DWORD timeoutMs) const {
  HWND box = waitForMessageBox(app_.pid(), timeoutMs);
  if (!box) return L"(no message box)";
  std::wstring text = messageBoxText(box);
  pressDialogButton(box, IDOK);
  waitForWindowGone(box, kWait);
  return text;
}

DWORD HoroneApp::CloseAndWait() {
  postMessage(main_, WM_CLOSE, 0, 0);
  return WaitExit();
}

DWORD HoroneApp::WaitExit(DWORD timeoutMs) {
  auto code = app_.waitForExit(timeoutMs);
  return code ? *code : 0xDEADu;
}

std::string HoroneApp::ReadFile(std::wstring_view name) const {
  auto b = tryReadFileBytes(File(name));
  return b ? *b : std::string("(missing)");
}

void HoroneApp::WriteFile(std::wstring_view name, std::string_view bytes) const { writeFileBytes(File(name), bytes); }

std::string HoroneApp::UnixFile(std::wstring_view name) const {
  auto p = unixPath(File(name));
  return p ? *p : std::string();
}

int HoroneApp::Shell(const std::string& script, const std::vector<std::string>& args) const {
  auto r = runUnixShell(script, args, 30000);
  return r ? *r : -1;
}

std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& mark) {
  const auto it = std::find(lines.rbegin(), lines.rend(), "mark " + mark);
  if (it == lines.rend()) return {};
  return std::vector<std::string>(it.base(), lines.end());
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) != 0) out.push_back(l);
  }
  return out;
}

std::vector<std::string> RunJournal(const HoroneApp& app, const std::string& mark) {
  return Without(Without(After(app.Journal(), mark), "lb gettextlen"), "chatlog");
}

std::map<std::wstring, std::string> StoredFiles(const HoroneApp& app) {
  static const std::wstring kNotStored[] = {L"horone.exe", L"HOROHK.DLL", L"gameclient.exe", L"journal.txt",
                                            L"game-script.txt"};
  std::map<std::wstring, std::string> files;
  for (const std::wstring& name : filesIn(app.Folder())) {
    if (std::find(std::begin(kNotStored), std::end(kNotStored), name) != std::end(kNotStored)) continue;
    files[name] = app.ReadFile(name);
  }
  return files;
}

int RowInk(HWND grid, int item, int fromColumn) {
  const RECT row = listViewItemRect(grid, item);
  int left = row.left;
  for (int c = 0; c < fromColumn; ++c) left += listViewColumnWidth(grid, c);
  const RECT client = clientRect(grid);
  POINT from{std::max<int>(left, 0) + 2, std::max<int>(row.top, 0) + 2};
  POINT to{std::min<int>(row.right, client.right) - 2, std::min<int>(row.bottom, client.bottom) - 2};
  if (to.x <= from.x || to.y <= from.y) return 0;
  ClientToScreen(grid, &from);
  ClientToScreen(grid, &to);
  const Image image = captureScreenRect(RECT{from.x, from.y, to.x, to.y});
  std::map<uint32_t, int> counts;
  for (uint32_t p : image.pixels) ++counts[p];
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return static_cast<int>(image.pixels.size()) - most;
}

int GridMenuPlace(WORD command) {
  const auto at = std::find(std::begin(kGridMenu), std::end(kGridMenu), command);
  if (at == std::end(kGridMenu)) throw Error("no item of the grid's context menu has command " + std::to_string(command));
  return static_cast<int>(at - std::begin(kGridMenu));
}

void ChooseFromGridMenu(const HoroneApp& app, WORD command, GridMenuOpening how) {
  const int place = GridMenuPlace(command);
  HWND menu = nullptr;
  if (how == GridMenuOpening::RealRightClick) {
    ASSERT_TRUE(realClick(screenCenterOf(app.Grid()), 3));
    menu = waitForPopupMenu(app.App().pid(), kWait);
  } else {
    const RECT r = windowRect(app.Grid());
    menu = openContextMenu(app.Grid(), {r.left + 40, r.top + 60}, kWait);
  }
  ASSERT_NE(menu, nullptr) << "the grid's context menu did not open";
  choosePopupMenuItem(menu, place);
  ASSERT_TRUE(waitUntil([&] { return findPopupMenu(app.App().pid()) == nullptr; }, kWait))
      << "the grid's context menu did not close";
}

POINT GridRowPoint(HWND grid, int item) {
  const RECT r = listViewItemRect(grid, item);
  POINT p{r.left + S(120 + 60 + 60 + 50), (r.top + r.bottom) / 2};
  ClientToScreen(grid, &p);
  return p;
}

void RealInputTest::SetUp() {
  ASSERT_TRUE(realInputAvailable()) << "xdotool cannot be run (it needs Wine, the xdotool package and a DISPLAY)";
}

void AddName(const HoroneApp& app, const std::wstring& name) {
  setText(app.Edit2(), name);
  clickButton(app.ButtonNamed(L"追加"));
  ASSERT_TRUE(waitUntil([&] { return windowText(app.Edit2()).empty(); }, kWait));
}

// --- Menus as a user sees them -------------------------------------------------

namespace {

// The most common colour of a picture: the menu's background.
uint32_t Background(const Image& picture) {
  std::map<uint32_t, int> count;
  for (uint32_t p : picture.pixels) ++count[p & 0xFFFFFF];
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// A pixel that differs from the background: a stroke of text, a check mark,
// a separator's line.
bool Ink(uint32_t p, uint32_t background) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(p, shift) - Channel(background, shift)));
  return d > 40;
}

// A stroke of text in the menus' own colour (black); a greyed item is drawn
// in grey (and a lighter shadow) with none of these.
bool Dark(uint32_t p) { return Channel(p, 0) < 80 && Channel(p, 8) < 80 && Channel(p, 16) < 80; }

}  // namespace

void PrintTo(const ItemLook& i, std::ostream* os) { *os << (i.checked ? "checked" : "-") << (i.greyed ? "/greyed" : ""); }

std::string Describe(const std::vector<ItemLook>& items) {
  std::string s;
  for (const ItemLook& i : items) s += std::string(i.checked ? "checked" : "-") + (i.greyed ? "/greyed " : " ");
  return s;
}

std::vector<ItemLook> MenuBarLook(HWND window) {
  const RECT client = clientRectOnScreen(window);
  const int barHeight = GetSystemMetrics(SM_CYMENU);
  const Image picture = captureScreenRect({client.left, client.top - barHeight, client.right, client.top - 1});
  const uint32_t background = Background(picture);
  std::vector<ItemLook> items;
  int gap = S(6);
  for (int x = 0; x < picture.width; ++x) {
    bool ink = false, dark = false;
    for (int y = 0; y < picture.height; ++y) {
      ink = ink || Ink(picture.at(x, y), background);
      dark = dark || Dark(picture.at(x, y));
    }
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap >= S(6)) items.push_back({true, false});
    gap = 0;
    if (dark) items.back().greyed = false;
  }
  return items;
}


PopupLook ReadPopup(const Image& picture) {
  const uint32_t background = Background(picture);
  // The popup's frame: a few pixels at each edge.
  const int edge = S(4);
  struct Band {
    int top, bottom, left = 1 << 30, right = -1;
    bool dark = false;
  };
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = edge; y < picture.height - edge; ++y) {
    int left = -1, right = -1;
    bool dark = false;
    for (int x = edge; x < picture.width - edge; ++x) {
      if (!Ink(picture.at(x, y), background)) continue;
      if (left < 0) left = x;
      right = x;
      dark = dark || Dark(picture.at(x, y));
    }
    if (left < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back({y, y});
    inBand = true;
    Band& b = bands.back();
    b.bottom = y;
    b.left = std::min(b.left, left);
    b.right = std::max(b.right, right);
    b.dark = b.dark || dark;
  }
  PopupLook look;
  int textLeft = -1;
  for (const Band& b : bands) {
    const bool separator = b.bottom - b.top < S(3) && b.right - b.left > picture.width / 2;
    if (separator) {
      ++look.separators;
      continue;
    }
    if (textLeft < 0) textLeft = b.left;
    look.items.push_back({!b.dark, b.left < textLeft - S(2)});
  }
  return look;
}

}  // namespace horonetest

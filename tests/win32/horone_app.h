// A running ホロネ in a program folder of its own, optionally beside the
// stand-in game client, driven and read from outside.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "win32_test_support.h"
#include "../../src/app/menu_commands.h"

namespace horonetest {

// Menu command ids of the main window.
using namespace horone::menu_commands;

// How long a test waits for something it expects before it gives up: only a
// guard against a hang, never a measure of speed (Wine runs twice as slowly
// on some machines as on others).
inline constexpr DWORD kWait = 120000;

// The screen's pixels per inch, and a length of the 96-DPI layout in pixels.
int ScreenDpi();
inline int S(int v) { return MulDiv(v, ScreenDpi(), 96); }

// A zip of the program as the packaging script makes it (Unix path).
struct Package {
  std::string zip;
};

class HoroneApp {
 public:
  HoroneApp();
  // The programs of `package`, unpacked into a folder whose path has spaces
  // and Japanese characters, in place of the built ones.
  explicit HoroneApp(const Package& package);
  ~HoroneApp();

  const std::wstring& Folder() const { return dir_.path(); }
  std::wstring File(std::wstring_view name) const { return dir_.file(name); }

  // The stand-in game client, with its own journal. With HORONE_GAME_ANSI=1
  // in the environment it runs in its ANSI mode (--ansi), and with
  // HORONE_GAME_LANG under that Unix locale, whatever the tests' own.
  void StartGame(const std::vector<std::string>& script = {});
  static bool AnsiGame();
  bool GameCommand(const std::string& utf8Command);
  std::vector<std::string> Journal() const;
  // Waits until the journal has a line equal to `line`.
  bool WaitJournal(const std::string& line, DWORD timeoutMs = kWait) const;
  wintest::Process& Game() { return game_; }

  // Starts horone.exe (working directory elsewhere) and waits for its window.
  void Start(const std::vector<std::pair<std::wstring, std::wstring>>& env = {}, bool waitShown = true);
  // After Start(env, false): waits for the main window as Start does.
  void WaitShown();
  wintest::Process StartSecondCopy();
  // Starts horone.exe under libfaketime, its clock standing at `dateTime`
  // ("YYYY-MM-DD hh:mm:ss") until SetClock moves it. Only the clock of that
  // one process is fake; its timers and waits run as usual.
  void StartWithClock(const std::string& dateTime);
  void SetClock(const std::string& dateTime) const;
  wintest::Process& App() { return app_; }
  const wintest::Process& App() const { return app_; }
  HWND Main() const { return main_; }

  HWND Grid() const;
  HWND Status() const;
  HWND ListBox1() const;
  HWND ComboBox1() const;
  HWND Edit1() const;  // the hidden chat edit: the only direct "TEdit" child
  HWND Edit2() const;
  HWND ButtonNamed(std::wstring_view text, int nth = 0) const;
  HWND Button1() const;  // "削除" of the input row
  HWND Button5() const;  // "削除" of the watch list

  // A chat line delivered as the hook library does (WM_SETTEXT to the hidden
  // chat edit): true if ホロネ took it (answered, and the edit took the text).
  [[nodiscard]] bool Deliver(const std::wstring& line) const;
  std::vector<std::wstring> Row(int item) const { return wintest::listViewRow(Grid(), item); }
  int Rows() const { return wintest::listViewItemCount(Grid()); }
  std::wstring Panel(int i) const { return wintest::statusBarText(Status(), i); }
  void Command(WORD id) const { wintest::postCommand(main_, id); }
  // Waits for a message box of ホロネ and returns its text, pressing OK.
  std::wstring TakeMessage(DWORD timeoutMs = kWait) const;
  // Asks the window to close and returns the exit code.
  DWORD CloseAndWait();
  DWORD WaitExit(DWORD timeoutMs = kWait);
  std::string ReadFile(std::wstring_view name) const;
  void WriteFile(std::wstring_view name, std::string_view bytes) const;
  bool Exists(std::wstring_view name) const { return wintest::pathExists(File(name)); }
  // Runs a shell command on the Linux side (chattr and the like).
  int Shell(const std::string& script, const std::vector<std::string>& args = {}) const;
  std::string UnixFile(std::wstring_view name) const;

 private:
  wintest::TempDir dir_;
  wintest::TempDir elsewhere_;
  wintest::Process game_;
  wintest::Process app_;
  HWND main_ = nullptr;
  std::wstring journal_;
};

// Makes a file or folder of the program's folder unchangeable (chattr +i)
// for as long as it lives: nothing can be written, created, renamed or
// removed in it.
class Immutable {
 public:
  Immutable(const HoroneApp& app, std::wstring_view name) : app_(app), path_(app.UnixFile(name)) {
    ok_ = app_.Shell("chattr +i \"$1\"", {path_}) == 0;
  }
  ~Immutable() { Release(); }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool ok() const { return ok_; }
  void Release() {
    if (ok_) app_.Shell("chattr -i \"$1\"", {path_});
    ok_ = false;
  }

 private:
  const HoroneApp& app_;
  std::string path_;
  bool ok_ = false;
};

// Seconds left of the auto-spectate countdown in the status bar
// ("自動観戦まで　M分S秒"), or -1 while the panel shows something else.
int CountdownLeft(const HoroneApp& app);
// A restart of the countdown, seen from outside. Between restarts it only
// counts down, so a value larger than one read before means it was started
// again. CountdownRanDown waits until it has run a few seconds down from its
// start (to 9分56秒 or less) and puts what it shows then into *left, so that
// a restart shows before the countdown is back down there;
// CountdownRestarted then waits until it shows more than that. Each fails
// with the panel's text.
::testing::AssertionResult CountdownRanDown(const HoroneApp& app, int* left);
::testing::AssertionResult CountdownRestarted(const HoroneApp& app, int before);

// Reads the countdown again and again on a thread of its own, from its
// construction until Stop(): the largest value it showed meanwhile. A restart
// (back to 10分0秒) shows for seconds, far longer than a reading takes.
class CountdownWatch {
 public:
  explicit CountdownWatch(const HoroneApp& app);
  ~CountdownWatch() { Stop(); }
  CountdownWatch(const CountdownWatch&) = delete;
  CountdownWatch& operator=(const CountdownWatch&) = delete;
  // Stops the readings (once they have been at least one) and returns the
  // largest value read, -1 if the panel never showed the countdown.
  int Stop();

 private:
  static DWORD WINAPI Watch(void* self);
  const HoroneApp& app_;
  volatile LONG stop_ = 0;
  volatile LONG largest_ = -1;
  volatile LONG readings_ = 0;
  HANDLE thread_ = nullptr;
};

// The lines after the last "mark NAME" of a journal; none without that mark.
std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& mark);
bool Has(const std::vector<std::string>& lines, const std::string& line);
// The lines that do not begin with `prefix`.
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& prefix);
// The game's journal after the last "mark NAME" (none without it), without
// the lines that come whatever ホロネ does: the list lengths that Wine's
// marshalling asks for by itself ("lb gettextlen") and the chat lines the
// game logs ("chatlog"). What an auto-spectate run did, step by step.
std::vector<std::string> RunJournal(const HoroneApp& app, const std::string& mark);
// A name added to the watch list with its entry field and 追加, as a user
// does; waits until the field is empty again.
void AddName(const HoroneApp& app, const std::wstring& name);

// The files of the program's folder with their bytes, but for the programs
// and the stand-in game's own files: what ホロネ stores.
std::map<std::wstring, std::string> StoredFiles(const HoroneApp& app);

// The grid's context menu: its items other than separators, top to bottom,
// by command id. The keyboard steps over separators, so an item's place
// here is what choosePopupMenuItem takes.
inline constexpr WORD kGridMenu[] = {kA1,        kN1,     kN2,          kFind1,     kPastLog1,    kSaveCsv1,
                                     kDailyLog1, kAlert1, kAlertSound1, kKeywords1, kIgnoreUser1, kIgnoreList1};
int GridMenuPlace(WORD command);
// How a test opens the grid's context menu: a right-click through the X
// server in the middle of the grid (real input), or WM_CONTEXTMENU posted
// to the grid at a point near its top left.
enum class GridMenuOpening { RealRightClick, Posted };
// Opens the grid's context menu, chooses the command's item with the
// keyboard as a user does, and waits until the menu has closed.
void ChooseFromGridMenu(const HoroneApp& app, WORD command, GridMenuOpening how);
// How many pixels of a grid row, in the columns from `fromColumn` on, differ
// from the colour most of them have (the row's background). Two pixels are
// left off on every side, where a focus rectangle is drawn.
int RowInk(HWND grid, int item, int fromColumn);
// A grid row's point on the screen, inside the user column.
POINT GridRowPoint(HWND grid, int item);

// Tests whose input must arrive as a user's does: through the X server
// (xdotool). Each suite of them derives its fixture from this.
class RealInputTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// --- Menus as a user sees them -------------------------------------------------
//
// Under Wine a menu of another process cannot be asked for its items'
// states (GetMenuState and GetMenuItemInfo on it fail): these read them from
// the pixels a user sees.

// What a user sees of one item: drawn greyed, and with a check mark.
struct ItemLook {
  bool greyed = false;
  bool checked = false;
  bool operator==(const ItemLook& o) const { return greyed == o.greyed && checked == o.checked; }
};

void PrintTo(const ItemLook& item, std::ostream* os);
std::string Describe(const std::vector<ItemLook>& items);

// The items of a window's menu bar, left to right: runs of columns with ink,
// apart by more than a few empty columns (the gap between two items is wider
// than any between two characters of one). A greyed item has no black ink.
std::vector<ItemLook> MenuBarLook(HWND window);

// The items of a popup menu's picture, top to bottom, separators left out:
// bands of rows with ink; a separator is a low band across the width. An
// item is checked when its band has ink left of where the text of the first
// item (which is never checked) begins.
struct PopupLook {
  std::vector<ItemLook> items;
  int separators = 0;
};
PopupLook ReadPopup(const wintest::Image& picture);

}  // namespace horonetest

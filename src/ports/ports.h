// What the platform provides to the core, one interface per service. The
// Win32 layer implements them on user32/kernel32; the tests use fakes.
// Texts are code page 932 bytes; file paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horone {

// A window of another program (the game client). 0 means no window.
using WindowHandle = std::uintptr_t;

// The game client's windows as ホロネ drives them. Every call that waits for
// the other program (the sends) keeps handling the messages that other
// programs send to ホロネ's own windows, so a chat-line delivery can arrive
// inside it.
class GameDesktop {
 public:
  virtual ~GameDesktop() = default;
  // Top-level window of another program (never one of ホロネ's own) by class
  // and, when given, exact title.
  virtual WindowHandle FindTopLevel(std::string_view className, std::optional<std::string_view> title) = 0;
  // Every such window of that class, first to last in the search's order.
  virtual std::vector<WindowHandle> FindTopLevels(std::string_view className) = 0;
  // First direct child of `parent` by class and optional title; a null parent
  // searches the top-level windows.
  virtual WindowHandle FindChild(WindowHandle parent, std::string_view className,
                                 std::optional<std::string_view> title) = 0;
  // The title, at most 63 bytes, as the system stores it: the window is
  // sent nothing, so a busy or hung game answers at once.
  virtual std::string ReadTitle(WindowHandle window) = 0;
  // WM_SETTEXT, waited for as long as a busy game may take (a minute), so
  // only ever called off the user-interface thread (ChatCourier). Taken: the
  // window holds the text. NotTaken: the window is there but did not answer
  // in time; the text may still reach it later. Gone: there was no such
  // window, or it went away before it took the text.
  enum class PutOutcome { Taken, NotTaken, Gone };
  virtual PutOutcome PutText(WindowHandle window, const std::string& text) = 0;
  // The window's text (WM_GETTEXT), waited for a short while; nothing when
  // the window did not answer or is gone.
  virtual std::optional<std::string> ReadText(WindowHandle window) = 0;
  // WM_KEYDOWN / WM_KEYUP with lParam 0, posted.
  virtual void PostKey(WindowHandle window, bool down, std::uint16_t virtualKey) = 0;
  // WM_LBUTTONDOWN / WM_LBUTTONUP with 0 and 0, waited for.
  virtual void SendMouseButton(WindowHandle window, bool down) = 0;
  // LB_GETCOUNT, LB_SETCURSEL (returns the selection's result), and the
  // whole text of an item (never cut to a buffer).
  virtual int ListCount(WindowHandle list) = 0;
  virtual int ListSelect(WindowHandle list, int index) = 0;
  virtual std::string ListItemText(WindowHandle list, int index) = 0;
};

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // A steady count of milliseconds for measuring waits: never set back with
  // the wall clock; where it starts means nothing.
  virtual std::int64_t Milliseconds() = 0;
};

class Locale {
 public:
  virtual ~Locale() = default;
  // The date in the user's short date format.
  virtual std::string ShortDate(const LocalTime& time) = 0;
  virtual std::string TimeSeparator() = 0;
  // The comparison rule for list texts: the user's collation, case ignored.
  // Negative, zero or positive. Safe on any thread (the past-log search
  // compares user names on its worker).
  virtual int CompareText(std::string_view a, std::string_view b) = 0;
  // A UTF-8 path as code page 932 text, for messages.
  virtual std::string PathForDisplay(const std::string& utf8Path) = 0;
  // Code page 932 text as UTF-8 (a path read from the settings file, an
  // exported file).
  virtual std::string TextToUtf8(std::string_view text) = 0;
  // Whether `pattern` occurs in `text`, letter case ignored as the user's
  // locale folds it (whole characters only: never a double-byte
  // character's trail byte).
  virtual bool ContainsText(std::string_view text, std::string_view pattern) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard and puts the text on it. Throws UserError
  // "クリップボードを開くことができません" when it cannot be opened.
  virtual void SetText(const std::string& text) = 0;
};

// What the standard save dialog is asked (texts in code page 932).
struct SaveFileQuestion {
  std::string title;      // the dialog's caption
  std::string fileName;   // the name proposed, without a folder
  std::string typeName;   // the file type's description, e.g. "CSV ファイル"
  std::string extension;  // without the dot: the type's filter and the default extension
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message box with one OK button; returns when dismissed. For
  // ホロネ's own reports.
  virtual void ShowMessage(const std::string& text) = 0;
  // The application's error box, as Windows shows an error: the message with
  // the standard error icon and one OK button. For the errors that end a
  // handler (a file that cannot be created, the list index error, a
  // clipboard that cannot be opened, a number that is not an integer).
  virtual void ShowError(const std::string& text) = 0;
  // The standard save dialog: the chosen file's full path (UTF-8), or
  // nothing when the user cancels. The dialog asks before an existing file
  // is replaced.
  virtual std::optional<std::string> AskSaveFile(const SaveFileQuestion& question) = 0;
  // The system's notification sound, played without waiting for its end.
  virtual void PlayNotificationSound() = 0;
};

// INI files as the profile functions read and write them.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nothing when the file, the section or the key is
  // missing. A key with an empty value gives "".
  virtual std::optional<std::string> Read(const std::string& path, std::string_view section,
                                          std::string_view key) = 0;
  // Replaces the value in place (creating file, section, key as needed).
  virtual bool Write(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value) = 0;
};

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileContents {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
};

// A file of a folder's listing: its name (UTF-8, without the folder) and
// its size when listed.
struct FolderEntry {
  std::string name;
  std::uint64_t size = 0;
};

// A file read from its start in pieces, shared with a writer that appends
// to it (today's log): each piece is what the file holds at that moment.
class FileReading {
 public:
  virtual ~FileReading() = default;
  // Reads up to `n` bytes into `into`: how many were read, 0 at the end,
  // nothing when the read failed.
  virtual std::optional<std::size_t> Read(char* into, std::size_t n) = 0;
};

class ProgramFiles {
 public:
  virtual ~ProgramFiles() = default;
  // The running executable's full path (the process's main module).
  virtual std::string ExecutablePath() = 0;
  virtual FileContents Read(const std::string& path) = 0;
  // Writes the whole file through a temporary file in the same folder and
  // replaces the old one only when everything is written.
  virtual bool WriteReplacing(const std::string& path, const std::string& bytes) = 0;
  // Appends the bytes at the end of the file, creating the file and any
  // missing folders of its path. When it returns true the system has the
  // bytes: nothing waits in the program, so a program that is killed loses
  // nothing it has appended. False when the file cannot be opened or
  // written; a later call tries again.
  virtual bool Append(const std::string& path, std::string_view bytes) = 0;
  // The files directly in `folder` (not its folders), in no order; empty
  // when the folder cannot be listed. Safe on any thread.
  virtual std::vector<FolderEntry> ListFolder(const std::string& folder) = 0;
  // Opens a file for reading in pieces; null when it cannot be opened.
  // Safe on any thread.
  virtual std::unique_ptr<FileReading> OpenForReading(const std::string& path) = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Handles every pending event of ホロネ's own windows, then returns.
  virtual void ProcessMessages() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Waits until an event for ホロネ's own windows is pending (it handles
  // none: ProcessMessages does) or the time is up, whichever is first.
  virtual void WaitForEvents(int milliseconds) = 0;
};

// Periodic timers of ホロネ's user-interface thread. The platform keeps each
// timer's schedule; the program only starts and stops it.
class Timers {
 public:
  virtual ~Timers() = default;
  // Starts the timer `id`: `due` runs on the user-interface thread every
  // intervalMs milliseconds, the first time intervalMs after this call.
  // Starting an id that runs already starts its schedule again from now.
  virtual void Start(std::uintptr_t id, int intervalMs, std::function<void()> due) = 0;
  virtual void Stop(std::uintptr_t id) = 0;
};

// Chat lines on their way into the game. Send hands a line over and
// returns at once; the lines are delivered one after the other, in the order
// they were handed over, off the user-interface thread
// (game/chat_sender.h: DeliverChatLine), so nothing of ホロネ waits on a busy
// game. A line that the game did not take comes back to `notSent`, on the
// user-interface thread, in order.
class ChatCourier {
 public:
  virtual ~ChatCourier() = default;
  virtual void Send(const std::string& text) = 0;
  void SetNotSent(std::function<void(const std::string& text)> notSent) { notSent_ = std::move(notSent); }

 protected:
  void NotSent(const std::string& text) {
    if (notSent_) notSent_(text);
  }

 private:
  std::function<void(const std::string&)> notSent_;
};

// Work off the user-interface thread (the search through the daily files),
// one run at a time.
class BackgroundWork {
 public:
  class Job {
   public:
    virtual ~Job() = default;
    // Whether the run is to end now (Stop was called).
    virtual bool Stopping() const = 0;
    // Runs `step` on the user-interface thread, after the steps posted
    // before it, unless the run is stopped first.
    virtual void Post(std::function<void()> step) = 0;
  };
  virtual ~BackgroundWork() = default;
  // Stops the run before, if any, then runs `work` on a thread of its own.
  virtual void Run(std::function<void(Job& job)> work) = 0;
  // Stops the run without waiting for it: Stopping() turns true, its steps
  // not yet run never run, and its thread ends by itself.
  virtual void Stop() = 0;
};

class HookLibrary {
 public:
  virtual ~HookLibrary() = default;
  virtual std::int32_t Install(std::int32_t argument) = 0;
  virtual void Uninstall() = 0;
};

struct Platform {
  GameDesktop& desktop;
  Clock& clock;
  Locale& locale;
  Clipboard& clipboard;
  Dialogs& dialogs;
  SettingsStore& settings;
  ProgramFiles& files;
  EventPump& pump;
  HookLibrary& hook;
  Timers& timers;
  ChatCourier& courier;
  BackgroundWork& work;
};

}  // namespace horone

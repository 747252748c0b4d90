// The game client's windows and its control channel.
//
// Everything runs on the one UI thread. In ANSI mode (--ansi) the lobby, its
// controls, the table window and the failure dialog are ANSI windows (made
// by the A functions, A window procedures) whose texts are code page 932
// bytes, as in a game built without UNICODE; the journal then also records
// the bytes that reach the chat inputs. Commands arrive as WM_COPYDATA on the
// hidden "HoroneStandinControl" window or from the start-up script; what
// happens is written to the journal (see standins/README.md).
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "journal.h"

namespace gameclient {

class Game {
 public:
  Game(HINSTANCE instance, Journal& journal, std::wstring user, bool ansi);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Registers the window classes, creates the control window, opens the
  // lobby when asked and schedules the script to run once the message loop
  // is running.
  bool Start(bool open_lobby, std::vector<std::wstring> script);
  // Destroys every window without journaling it.
  void Shutdown();

 private:
  struct Burst {
    Target target = Target::kLobby;
    uint32_t count = 0;
    uint32_t interval_ms = 0;
    uint32_t emitted = 0;
    std::vector<std::wstring> users;
  };

  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK LobbyProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK FailProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK TableProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK EditSubclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR ref);
  static LRESULT CALLBACK ListSubclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR ref);
  static LRESULT CALLBACK ButtonSubclass(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR id, DWORD_PTR ref);
  // ANSI mode: the same three, on a window procedure set with
  // SetWindowLongPtrA, so that the window stays an ANSI window and its
  // messages arrive with code page 932 texts (comctl32's SetWindowSubclass
  // would make it a Unicode window).
  enum class ControlKind { kEdit, kList, kButton };
  struct AnsiSubclass {
    WNDPROC proc = nullptr;
    ControlKind kind = ControlKind::kEdit;
    DWORD_PTR ref = 0;
  };
  static LRESULT CALLBACK AnsiSubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT AnsiEditMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const AnsiSubclass& sub);
  void Subclass(HWND hwnd, ControlKind kind, DWORD_PTR ref);
  void LogListMessage(UINT msg, WPARAM wparam);
  // A button press: journaled, and the armed click command run; false when
  // that closed the button's window.
  bool OnButtonDown(HWND hwnd, DWORD_PTR ref);
  HWND CreateChild(HWND parent, DWORD ex_style, const wchar_t* cls, const wchar_t* text, DWORD style,
                   const RECT& r, int id, HFONT font);
  void SetText(HWND hwnd, const std::wstring& text);

  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  bool Execute(const Command& command, bool from_script);
  // Runs the command armed with "onclick" for that button, if any (once).
  void RunOnClick(DWORD_PTR button);
  void ContinueScript();
  // The command given with `hang`, run as its sleep ends (once).
  void RunAfterHang();

  bool OpenLobby();
  void InitLobby(HWND dialog);
  void FillTableList();
  void OnLobbyDestroyed();
  void OnSpectateClicked();
  void ApplyOutcome(Outcome outcome);
  void OnAnswerTimer(UINT_PTR id);
  void ShowFailDialog();
  void InitFailDialog(HWND dialog);
  bool OpenTable();
  void InitTable(HWND window);
  void LayoutTable();
  void PaintTable();
  void OnTableDestroyed();

  HWND ChatLogOf(Target target) const;
  bool AppendChat(Target target, const std::wstring& user, const std::wstring& content);
  void OnInputReturn(Target target, std::wstring text);

  bool StartBurst(const Command& command);
  void OnBurstTimer(UINT_PTR id);
  void OnBurstChunk(UINT_PTR id);
  bool EmitBurstLine(UINT_PTR id);
  void FinishBurst(UINT_PTR id);
  void EndBursts(Target target);

  void Log(std::wstring_view line);

  static Game* instance_game_;

  HINSTANCE instance_;
  Journal& journal_;
  bool ansi_ = false;
  std::map<HWND, AnsiSubclass> ansi_subclasses_;
  std::wstring user_;
  bool closing_ = false;
  HFONT font_ = nullptr;

  HWND control_ = nullptr;
  HWND lobby_ = nullptr;
  HWND lobby_list_ = nullptr;
  HWND lobby_spectate_ = nullptr;
  HWND lobby_edit_ = nullptr;
  HWND lobby_log_ = nullptr;
  HWND fail_ = nullptr;
  HWND fail_ok_ = nullptr;
  HWND table_ = nullptr;
  HWND table_edit_ = nullptr;
  HWND table_log_ = nullptr;

  std::wstring lobby_title_;
  std::wstring table_title_;
  std::vector<std::wstring> table_list_;
  struct Answer {
    Outcome outcome = Outcome::kNone;
    uint32_t delay_ms = 0;
  };
  std::deque<Answer> outcomes_;
  // Answers on their way: timer id -> outcome.
  std::map<UINT_PTR, Outcome> pending_answers_;
  UINT_PTR next_answer_id_ = 0x10000;
  // "onclick": a command line per button (ButtonKind), run at its next press.
  std::map<DWORD_PTR, std::wstring> on_click_;
  std::wstring after_hang_;

  std::vector<std::wstring> script_;
  size_t script_next_ = 0;
  bool script_running_ = false;

  std::map<UINT_PTR, Burst> bursts_;
  UINT_PTR next_burst_id_ = 100;
};

}  // namespace gameclient

// The main window: its components in the layout's order, the members the
// program's vocabulary names, and the handlers of its events. The handlers
// keep their names (the hook library and the tests find the controls by
// them) and hand on to one object per subsystem (chatlog/, lists/, game/);
// they are defined in app/, a file per subsystem. The subsystems know
// nothing of the form: app/ composes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/alerts.h"
#include "alerts/keyword_box.h"
#include "app/menu_commands.h"
#include "chatlog/daily_log.h"
#include "chatlog/find_box.h"
#include "chatlog/past_log_box.h"
#include "chatlog/intake.h"
#include "game/auto_spectate.h"
#include "game/countdown.h"
#include "lists/ignore_box.h"
#include "lists/ignore_lists.h"
#include "lists/list_file.h"
#include "lists/message_history.h"
#include "lists/watch_list.h"
#include "ports/ports.h"
#include "widgets/widgets.h"

namespace horone {

class TAboutBox;

class TForm2 : public Form {
 public:
  // Builds the window from its layout, then reads the settings file.
  explicit TForm2(Platform& platform);
  ~TForm2() override;

  // Lifecycle (form2.cpp).
  void FormCreate();
  void FormClose();
  void FormShow() {}
  void Exit1Click();

  // View options (view_options.cpp).
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void N4Click();
  void StatusBar1Resize();
  void About1Click();

  // Chat log: intake, row commands, daily files, find and export
  // (chat_log_handlers.cpp).
  void Edit1Change();
  void StringGrid1SelectCell(int col, int row, bool& canSelect);
  void a1Click();
  void N1Click();
  void N2Click();
  void DailyLog1Click();
  void Find1Click();
  void FindInLog(bool forward);
  void StringGrid1KeyDown(std::uint16_t& key, ShiftState shift);
  void SaveCsv1Click();

  // Alerts: the switches, the keyword window, a logged line
  // (alert_handlers.cpp).
  void Alert1Click();
  void AlertSound1Click();
  void Keywords1Click();
  void AddKeyword(const std::string& keyword);
  void DeleteKeyword(int index);
  void KeywordBoxClose();
  void LineLogged(int row, std::string_view user, std::string_view content);

  // Ignore lists: the grid's two commands, the ignore window, an ignored
  // line (ignore_handlers.cpp).
  void IgnoreUser1Click();
  void IgnoreList1Click();
  void AddIgnoredUser(const std::string& user);
  void DeleteIgnoredUser(int index);
  void AddIgnoredWord(const std::string& word);
  void DeleteIgnoredWord(int index);
  void IgnoreBoxClose();
  void LineIgnored();
  // The window's lists, the users also watched and the count of today.
  void ShowIgnoreLists();
  void ShowAlsoWatched();
  void ShowIgnoredCount();
  // Writes the ignore lists the user changed; says where a list went when
  // its stored file could not be read at start.
  void SaveIgnoreLists();
  // The lines the intake hides (the past-log search asks it too).
  const IgnoreLists& Ignore() const { return ignore_; }

  // Watch list (list_handlers.cpp).
  void LoadWatchList();
  void AddWatchedUser(const std::string& name);
  void Button4Click();
  void Edit2Change() {}
  void Edit2KeyUp(std::uint16_t& key, ShiftState shift);
  void ListBox1Click();
  void Button5Click();
  void SaveWatchList();

  // Message history (list_handlers.cpp).
  void LoadMessageHistory();
  void RecordSentText();
  void Button1Click();
  void ComboBox1Change();
  void SaveMessageHistory();

  // Game client automation (game_handlers.cpp).
  void SendChatText();
  // A line the game did not take (busy past the courier's wait, or its
  // window gone): back into the input box if the user has not typed
  // another, and said in the status bar.
  void ChatNotSent(const std::string& text);
  void ComboBox1KeyDown(std::uint16_t& key, ShiftState shift);
  void Button9Click();
  void w1Click();
  void t1Click();
  void N3Click();
  void Timer1Timer();
  void Timer2Timer();

  // Settings file (settings.cpp).
  std::string SettingsPath();
  void LoadSettings();
  void SaveSettings();
  void LoadLogSettings();
  void SaveLogSettings();

  void SetAboutBox(TAboutBox* box) { aboutBox_ = box; }
  // The daily log files: their switch and folder.
  const DailyLog& DailyLogFiles() const { return dailyLog_; }

  // Components, in the layout's order.
  Panel Panel1;
  Panel Panel2;
  Label Label1;
  ComboBox ComboBox1;
  Panel Panel5;
  Button Button9;
  Button Button1;
  Panel Panel4;
  StringGrid StringGrid1;
  Panel Panel3;
  CheckBox CheckBox1;
  CheckBox CheckBox2;
  GroupBox GroupBox1;
  Button Button4;
  Edit Edit2;
  ListBox ListBox1;
  Button Button5;
  GroupBox GroupBox2;
  CheckBox CheckBox3;
  CheckBox CheckBox4;
  CheckBox CheckBox5;
  Edit Edit1;
  StatusBar StatusBar1;

  MenuItem Exit1{"Exit1", "終了", menu_commands::kExit1};
  MenuItem N3{"N3", "自動観戦", menu_commands::kN3};
  MenuItem N4{"N4", "設定非表示", menu_commands::kN4};
  MenuItem About1{"About1", "バージョン情報", menu_commands::kAbout1};
  MenuItem a1{"a1", "ユーザ名をリストに追加", menu_commands::kA1};
  MenuItem N1{"N1", "ユーザ名をクリップボードにコピー", menu_commands::kN1};
  MenuItem N2{"N2", "内容をクリップボードにコピー", menu_commands::kN2};
  MenuItem w1{"w1", "/w ユーザ名", menu_commands::kW1};
  MenuItem t1{"t1", "/t ユーザ名 メッセージ", menu_commands::kT1};
  Menu MainMenu1{"MainMenu1", {&Exit1, &N3, &N4, &About1}};
  // Appended to the grid's menu, behind separators: find, export, daily files.
  MenuItem N5{"N5", "-"};
  MenuItem Find1{"Find1", "検索...", menu_commands::kFind1};
  MenuItem PastLog1{"PastLog1", "過去ログ検索...", menu_commands::kPastLog1};
  MenuItem SaveCsv1{"SaveCsv1", "CSVで保存...", menu_commands::kSaveCsv1};
  MenuItem N6{"N6", "-"};
  MenuItem DailyLog1{"DailyLog1", "日別ログをファイルに保存", menu_commands::kDailyLog1};
  // The alerts: on and off, the sound (only while they are on), the keywords.
  MenuItem Alert1{"Alert1", "監視ユーザ・キーワードの発言を通知", menu_commands::kAlert1};
  MenuItem AlertSound1{"AlertSound1", "通知音を鳴らす", menu_commands::kAlertSound1};
  MenuItem Keywords1{"Keywords1", "通知キーワード...", menu_commands::kKeywords1};
  // The ignore lists, behind a separator of their own.
  MenuItem N7{"N7", "-"};
  MenuItem IgnoreUser1{"IgnoreUser1", "このユーザを無視", menu_commands::kIgnoreUser1};
  MenuItem IgnoreList1{"IgnoreList1", "無視リスト...", menu_commands::kIgnoreList1};
  Menu PopupMenu1{"PopupMenu1",
                  {&a1, &N1, &N2, &N5, &Find1, &PastLog1, &SaveCsv1, &N6, &DailyLog1, &Alert1, &AlertSound1, &Keywords1,
                   &N7, &IgnoreUser1, &IgnoreList1}};
  Menu PopupMenu2{"PopupMenu2", {&w1, &t1}};
  // The past-log window's results: copy a line, its user, its content.
  MenuItem CopyRow1{"CopyRow1", "行をコピー", menu_commands::kCopyRow1};
  MenuItem CopyUser1{"CopyUser1", "ユーザ名をコピー", menu_commands::kCopyUser1};
  MenuItem CopyContent1{"CopyContent1", "内容をコピー", menu_commands::kCopyContent1};
  Menu PopupMenu3{"PopupMenu3", {&CopyRow1, &CopyUser1, &CopyContent1}};

  Timer Timer1{"Timer1", kAutoSpectateIntervalSeconds * 1000};
  Timer Timer2{"Timer2", kCountdownTickMilliseconds};

  // Members, in declaration order.
  std::unique_ptr<StringList> UserListBuffer;
  std::unique_ptr<StringList> MessageHistory;
  bool AutoScrollLog = false;
  bool LogAllUsers = false;
  bool ShowPlaceColumn = false;
  bool ShowDateColumn = false;
  bool ShowTimeColumn = false;
  bool ShowSettingsPanel = false;
  std::int32_t SelectedRow = 0;
  std::string FormWidthText;
  std::string FormHeightText;

  // The find box, the keyword window and the ignore window, rendered beside
  // the main window.
  TFindBox FindBox;
  TKeywordBox KeywordBox;
  TIgnoreBox IgnoreBox;
  // The search through every day's log file.
  TPastLogBox PastLogBox;
  void PastLog1Click();
  // The lines the past-log search leaves out unless asked to show them.
  PastLogHidden IgnoredLines() const;

 private:
  // The view switches' table (view_options.cpp): the check boxes [first, end)
  // ticked from their flags; one switch's column or panel shown from its flag.
  void ShowViewSwitches(int first, int end);
  void ShowViewSwitch(int i);
  void ViewSwitchClicked(int i);
  void CopyCellToClipboard(int col);
  void ShowAlertSwitches();

  Platform& platform_;
  TAboutBox* aboutBox_ = nullptr;
  bool defaultWidth_ = false;   // FOW was not stored: the layout's width, scaled
  bool defaultHeight_ = false;  // FOH likewise

  // The subsystems.
  DailyLog dailyLog_{platform_, StatusBar1};
  WatchList watchList_{platform_, ListBox1, UserListBuffer};
  IgnoreLists ignore_{platform_};
  ChatIntake intake_{platform_, watchList_, ignore_, StringGrid1, StatusBar1, dailyLog_,
                     {LogAllUsers, AutoScrollLog}};
  SentMessages sentMessages_{platform_, ComboBox1, MessageHistory};
  AutoSpectate spectate_{platform_, N3};
  Alerts alerts_{platform_, watchList_};
  // The lists the Exit command running now wrote beside their stored files.
  std::vector<SetAside> setAside_;
  // Says in one box where the lists in setAside_ went.
  void ReportSetAside();
};

}  // namespace horone

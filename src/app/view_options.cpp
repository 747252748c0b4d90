// The view switches, the settings panel, the status bar's resize rule and the
// About box.
#include "app/about_box.h"
#include "app/form2.h"
#include "layout/main_window.h"

namespace horone {

namespace {

// The view switches: each check box sets its flag, and the flag shows a
// column (at its width; -1 hides it) or a text in a status panel.
struct ViewSwitch {
  CheckBox TForm2::*box;
  bool TForm2::*flag;
  int column;  // -1: none
  int width;
  int panel;   // -1: none
  const char* onText;
  const char* offText;
};

constexpr ViewSwitch kViewSwitches[] = {
    {&TForm2::CheckBox1, &TForm2::AutoScrollLog, -1, 0, status_panel::kAutoScroll, "自動スクロールオン",
     "自動スクロールオフ"},
    {&TForm2::CheckBox2, &TForm2::LogAllUsers, -1, 0, status_panel::kAllUsers, "全ユーザ出力中", "指定ユーザ出力中"},
    {&TForm2::CheckBox3, &TForm2::ShowPlaceColumn, log_column::kPlace, 120, -1, nullptr, nullptr},
    {&TForm2::CheckBox4, &TForm2::ShowDateColumn, log_column::kDate, 60, -1, nullptr, nullptr},
    {&TForm2::CheckBox5, &TForm2::ShowTimeColumn, log_column::kTime, 60, -1, nullptr, nullptr},
};

}  // namespace

void TForm2::ShowViewSwitch(int i) {
  const ViewSwitch& s = kViewSwitches[i];
  const bool on = this->*s.flag;
  if (s.column >= 0) StringGrid1.SetColWidth(s.column, on ? s.width : -1);
  if (s.panel >= 0) StatusBar1.SetPanelText(s.panel, on ? s.onText : s.offText);
}

void TForm2::ShowViewSwitches(int first, int end) {
  for (int i = first; i < end; ++i) {
    (this->*kViewSwitches[i].box).SetChecked(this->*kViewSwitches[i].flag);
    ShowViewSwitch(i);
  }
}

void TForm2::ViewSwitchClicked(int i) {
  this->*kViewSwitches[i].flag = (this->*kViewSwitches[i].box).Checked();
  ShowViewSwitch(i);
}

void TForm2::CheckBox1Click() { ViewSwitchClicked(0); }
void TForm2::CheckBox2Click() { ViewSwitchClicked(1); }
void TForm2::CheckBox3Click() { ViewSwitchClicked(2); }
void TForm2::CheckBox4Click() { ViewSwitchClicked(3); }
void TForm2::CheckBox5Click() { ViewSwitchClicked(4); }

void TForm2::N4Click() {
  if (ShowSettingsPanel) {
    N4.SetCaption("設定表示");
    Panel3.SetVisible(false);
    ShowSettingsPanel = false;
  } else {
    N4.SetCaption("設定非表示");
    Panel3.SetVisible(true);
    ShowSettingsPanel = true;
  }
}

void TForm2::StatusBar1Resize() {
  int others = 0;
  for (int i = 0; i < StatusBar1.PanelCount(); ++i) {
    if (i != status_panel::kContent) others += StatusBar1.Panel(i).width;
  }
  const int rest = StatusBar1.Bounds().width - others;
  StatusBar1.SetPanelWidth(status_panel::kContent, rest > 0 ? rest : 0);
}

void TForm2::About1Click() {
  if (aboutBox_) aboutBox_->ShowModal();
}

}  // namespace horone

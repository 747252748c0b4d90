// The menu commands of the main window: the one table of their command ids.
// Each id lives on its menu item (TForm2's MenuItem members), and the view
// builds its command map from the menus. Tests and benchmarks that drive the
// window from outside (WM_COMMAND) include this header; it depends on
// nothing, so any program can.
//
// A new menu command: an id here, a MenuItem member of TForm2 with the id,
// the item in one of TForm2's menus, and its handler.
#pragma once

namespace horone::menu_commands {

enum : unsigned short {
  // The menu bar.
  kExit1 = 101,
  kN3 = 102,
  kN4 = 103,
  kAbout1 = 104,
  // The grid's context menu.
  kA1 = 201,
  kN1 = 202,
  kN2 = 203,
  kFind1 = 204,
  kSaveCsv1 = 205,
  kDailyLog1 = 206,
  kAlert1 = 207,
  kAlertSound1 = 208,
  kKeywords1 = 209,
  kPastLog1 = 210,
  kIgnoreUser1 = 211,
  kIgnoreList1 = 212,
  // The watch list's context menu.
  kW1 = 301,
  kT1 = 302,
  // The past-log window's results' context menu.
  kCopyRow1 = 401,
  kCopyUser1 = 402,
  kCopyContent1 = 403,
};

}  // namespace horone::menu_commands

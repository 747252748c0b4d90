// The menus of a form window: the menu bar, the context menus of its
// controls (each control's PopupMenu), and the map from command ids to the
// menu items' models, built from the command ids the items carry
// (app/menu_commands.h for the main window's). The menus are their items'
// sink: an item's change reaches its menus here.
#pragma once

#include <windows.h>

#include <unordered_map>
#include <vector>

#include "widgets/widgets.h"

namespace horone::win32 {

class Menus : public ViewSink {
 public:
  Menus() = default;
  ~Menus() override;
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  // Builds the menu bar (when there is a main menu) and the context menus
  // that the controls of `form` name (Control::PopupMenu); the items report
  // their changes here.
  void Build(const Menu* mainMenu, const Control& form);
  HMENU Bar() const { return bar_; }
  // The window whose menu bar is Bar(), drawn again when an item changes.
  void SetWindow(HWND window) { window_ = window; }
  // The item of a command id, or nullptr.
  MenuItem* ItemOf(int id) const;
  // Whether `control` has a context menu.
  bool HasContext(const Control& control) const { return popups_.count(control.PopupMenu()) != 0; }
  // Opens the context menu of `control`, if it has one, at the screen point.
  bool ShowContext(const Control& control, POINT pt) const;

  // An item's caption, enabled state or check mark changed.
  void Changed(Component& component, Change what, int index) override;

 private:
  HMENU Fill(HMENU menu, const Menu& model);
  void BuildContextMenus(const Control& parent);

  struct ItemMenus {
    MenuItem* item;
    std::vector<HMENU> menus;  // the menus it is in
  };
  HMENU bar_ = nullptr;  // destroyed with the window
  HWND window_ = nullptr;
  std::unordered_map<const Menu*, HMENU> popups_;
  std::unordered_map<int, MenuItem*> commandItems_;
  std::unordered_map<const Component*, ItemMenus> itemMenus_;
};

}  // namespace horone::win32

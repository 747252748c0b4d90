// The menus of a form window: the menu bar, the context menus of controls,
// and the map from command ids to the menu items' models, built from the
// command ids the items carry (app/menu_commands.h for the main window's).
#pragma once

#include <windows.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "widgets/widgets.h"

namespace horone::win32 {

class Menus {
 public:
  Menus() = default;
  ~Menus();
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  // Builds the menu bar and the context menus; the items report their
  // changes to `sink`.
  void Build(const Menu& mainMenu, const std::vector<std::pair<const Control*, const Menu*>>& contextMenus,
             ViewSink& sink);
  HMENU Bar() const { return bar_; }
  // The item of a command id, or nullptr.
  MenuItem* ItemOf(int id) const;
  // Puts an item's caption, enabled state and check mark into its menus.
  void Apply(const MenuItem& item, HWND window);
  // Whether `control` has a context menu.
  bool HasContext(const Control& control) const;
  // Opens the context menu of `control`, if it has one, at the screen point.
  bool ShowContext(const Control& control, POINT pt, HWND window) const;

 private:
  HMENU bar_ = nullptr;  // destroyed with the window
  std::vector<std::pair<const Control*, HMENU>> popups_;
  std::unordered_map<int, MenuItem*> commandItems_;
  std::unordered_map<const MenuItem*, std::vector<HMENU>> itemMenus_;
};

}  // namespace horone::win32

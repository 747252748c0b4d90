#include "win32/menus.h"

#include <string>

#include "win32/text_win32.h"

namespace horone::win32 {

Menus::~Menus() {
  for (auto& [control, menu] : popups_) DestroyMenu(menu);
}

void Menus::Build(const Menu& mainMenu, const std::vector<std::pair<const Control*, const Menu*>>& contextMenus,
                  ViewSink& sink) {
  auto fill = [&](HMENU menu, const Menu& model) {
    for (MenuItem* item : model.items) {
      if (item->IsSeparator()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      commandItems_[item->CommandId()] = item;
      item->SetSink(&sink);
      const std::wstring caption = Widen(item->Caption());
      AppendMenuW(menu,
                  MF_STRING | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Checked() ? MF_CHECKED : MF_UNCHECKED),
                  static_cast<UINT_PTR>(item->CommandId()), caption.c_str());
      itemMenus_[item].push_back(menu);
    }
  };
  bar_ = CreateMenu();
  fill(bar_, mainMenu);
  for (auto& [control, menu] : contextMenus) {
    HMENU popup = CreatePopupMenu();
    fill(popup, *menu);
    popups_.emplace_back(control, popup);
  }
}

MenuItem* Menus::ItemOf(int id) const {
  auto it = commandItems_.find(id);
  return it == commandItems_.end() ? nullptr : it->second;
}

void Menus::Apply(const MenuItem& item, HWND window) {
  const auto id = static_cast<UINT>(item.CommandId());
  for (HMENU menu : itemMenus_[&item]) {
    const std::wstring caption = Widen(item.Caption());
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = const_cast<wchar_t*>(caption.c_str());
    info.fState = (item.Enabled() ? MFS_ENABLED : MFS_GRAYED) | (item.Checked() ? MFS_CHECKED : MFS_UNCHECKED);
    SetMenuItemInfoW(menu, id, FALSE, &info);
  }
  if (bar_) DrawMenuBar(window);
}

bool Menus::HasContext(const Control& control) const {
  for (const auto& entry : popups_) {
    if (entry.first == &control) return true;
  }
  return false;
}

bool Menus::ShowContext(const Control& control, POINT pt, HWND window) const {
  for (const auto& [owner, popup] : popups_) {
    if (owner != &control) continue;
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, window, nullptr);
    return true;
  }
  return false;
}

}  // namespace horone::win32

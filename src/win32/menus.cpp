#include "win32/menus.h"

#include <string>

#include "win32/text_win32.h"

namespace horone::win32 {

Menus::~Menus() {
  for (auto& [model, menu] : popups_) DestroyMenu(menu);
}

HMENU Menus::Fill(HMENU menu, const Menu& model) {
  for (MenuItem* item : model.items) {
    if (item->IsSeparator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    commandItems_[item->CommandId()] = item;
    item->SetSink(this);
    const std::wstring caption = Widen(item->Caption());
    AppendMenuW(menu,
                MF_STRING | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Checked() ? MF_CHECKED : MF_UNCHECKED),
                static_cast<UINT_PTR>(item->CommandId()), caption.c_str());
    auto& entry = itemMenus_[item];
    entry.item = item;
    entry.menus.push_back(menu);
  }
  return menu;
}

void Menus::Build(const Menu* mainMenu, const Control& form) {
  if (mainMenu) bar_ = Fill(CreateMenu(), *mainMenu);
  BuildContextMenus(form);
}

void Menus::BuildContextMenus(const Control& parent) {
  for (const Control* c : parent.Children()) {
    // One menu for each model, however many controls open it.
    if (const Menu* model = c->PopupMenu(); model && !popups_.count(model)) {
      popups_[model] = Fill(CreatePopupMenu(), *model);
    }
    BuildContextMenus(*c);
  }
}

MenuItem* Menus::ItemOf(int id) const {
  auto it = commandItems_.find(id);
  return it == commandItems_.end() ? nullptr : it->second;
}

void Menus::Changed(Component& component, Change, int) {
  auto found = itemMenus_.find(&component);
  if (found == itemMenus_.end()) return;
  const MenuItem& item = *found->second.item;
  const auto id = static_cast<UINT>(item.CommandId());
  const std::wstring caption = Widen(item.Caption());
  for (HMENU menu : found->second.menus) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = const_cast<wchar_t*>(caption.c_str());
    info.fState = (item.Enabled() ? MFS_ENABLED : MFS_GRAYED) | (item.Checked() ? MFS_CHECKED : MFS_UNCHECKED);
    SetMenuItemInfoW(menu, id, FALSE, &info);
  }
  if (bar_ && window_) DrawMenuBar(window_);
}

bool Menus::ShowContext(const Control& control, POINT pt) const {
  const Menu* model = control.PopupMenu();
  auto found = model ? popups_.find(model) : popups_.end();
  if (found == popups_.end()) return false;
  TrackPopupMenu(found->second, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, window_, nullptr);
  return true;
}

}  // namespace horone::win32

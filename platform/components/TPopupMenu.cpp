// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TPopupMenu.h"

#include "components/TMenuItem.h"

#include "backend/Backend.h"

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : items_) item->menu_ = nullptr;
}

void TPopupMenu::RemoveItem(TMenuItem* item) {
  std::erase(items_, item);
  item->menu_ = nullptr;
  // The menu's commands refer to the item, a click already on its way included.
  menu_.reset();
}

bool TPopupMenu::AcceptsChild(TComponent* child) const { return dynamic_cast<TMenuItem*>(child) != nullptr; }

void TPopupMenu::InsertChild(TComponent* child) {
  auto* item = static_cast<TMenuItem*>(child);
  items_.push_back(item);
  item->menu_ = this;
}

const TNativeMenu* TPopupMenu::OpenMenu() const { return menu_ && menu_->IsOpen() ? menu_.get() : nullptr; }

void TPopupMenu::Popup(int screenX, int screenY, TOpenedBy by) {
  // The menu is built afresh each time, so captions changed in between are shown as they are.
  menu_.reset();
  std::vector<TMenuLine> lines;
  for (TMenuItem* item : items_) lines.push_back({item->Caption(), item->IsSeparator()});
  menu_ = Backend().OpenMenu(lines, {screenX, screenY}, by == ByFinger ? TMenuOpenedBy::Finger : TMenuOpenedBy::Mouse,
                             [items = items_](int line) { items[size_t(line)]->Click(); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TMenuItem.h"

#include "core/Dispatch.h"

#include "components/TPopupMenu.h"

// Leaves through RemoveItem, which also deletes the built popup, whose actions capture this item.
TMenuItem::~TMenuItem() {
  if (menu_) menu_->RemoveItem(this);
}

void TMenuItem::Click() { CallHandler(OnClick, this); }

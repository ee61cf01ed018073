#include "components/TMenuItem.h"

#include "application/TApplication.h"

#include "components/TPopupMenu.h"

TMenuItem::~TMenuItem() {
  if (menu_) menu_->RemoveItem(this);
}

void TMenuItem::Click() { CallHandler(OnClick, this); }

#include "components/TMenuItem.h"

#include "application/TApplication.h"

void TMenuItem::Click() { CallHandler(OnClick, this); }

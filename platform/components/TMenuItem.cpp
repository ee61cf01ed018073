#include "components/TMenuItem.h"

#include "core/Dispatch.h"

void TMenuItem::Click() { CallHandler(OnClick, this); }

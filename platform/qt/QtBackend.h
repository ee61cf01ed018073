// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"

class QMenu;

// The toolkit's own menu behind a menu the Qt backend opened, for tests that drive it; null for
// a closed menu or one of another backend.
QMenu* QtMenuOf(const TNativeMenu* menu);

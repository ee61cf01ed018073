// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the window system reports the left pointer button as physically down right now;
// false when it cannot say.
bool QueryLeftButtonDown(bool& known);

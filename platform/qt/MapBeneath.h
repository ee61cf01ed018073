// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class TTopLevel;

// A window built visible at start-up lies under the main window, which is shown after it. Where
// the window manager can keep a window beneath the others, it is mapped once the main window's
// first frame is on screen, so that the first frame waits for one window, not two; where a
// window mapped later need not lie above it, it waits unmapped until it is next shown. True when
// start-up takes the window over so: it counts as visible then, and `map` is called later, if at
// all, while `wanted` still says yes. False when the window is to be shown now, as ever.
bool LeaveToStartUp(TTopLevel* top, std::function<bool()> wanted, std::function<void()> map);

// Maps the window beneath the others, unfocused and out of the task bar, with nothing of it to
// be seen until it is next shown; `map` maps it.
void MapBeneath(TTopLevel* top, const std::function<void()>& map);

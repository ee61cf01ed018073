// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/WindowSystem.h"

#include <memory>

// The implementations of the window system, one file each; only WindowSystem() picks among them.

// X11 proper, or an X server inside a Wayland compositor, whichever the toolkit is connected to.
// The defaults where the program was built without the X binding.
std::unique_ptr<TWindowSystem> NewXcbWindowSystem();
std::unique_ptr<TWindowSystem> NewWaylandWindowSystem();
std::unique_ptr<TWindowSystem> NewOffscreenWindowSystem();

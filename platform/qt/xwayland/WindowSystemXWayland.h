// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/WindowSystem.h"

#include <memory>

struct xcb_connection_t;

// Whether the X server runs inside a Wayland compositor.
bool InsideWaylandCompositor(xcb_connection_t* c);

// The X server of a Wayland compositor: what the compositor shows, and how it stacks and moves the
// windows, is its own, whatever the X server says.
std::unique_ptr<TWindowSystem> NewXWaylandWindowSystem(xcb_connection_t* connection);

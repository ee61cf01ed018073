// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/WindowSystem.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <xcb/xcb.h>

class QWindow;

// The toolkit's connection to the X server, for the few requests it has no call for; null on
// any other window system.
xcb_connection_t* XConnection();

// The first screen's root window of a connection, or none (0) when it has no screen.
std::uint32_t RootOf(xcb_connection_t* c);

// Whether an image of QImage::Format_RGB32 has the very bytes the server expects for a drawable of
// this depth and visual.
bool TakesRgb32(xcb_connection_t* c, std::uint8_t depth, std::uint32_t visual);

// What the X window systems share of the protocol and of the window manager's standard
// properties.
namespace x11 {

// The atoms of the names, asked for together so that they cost one round trip.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* c, std::initializer_list<const char*> names);
// The windows a property of the root lists, or nothing when it is not set.
std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, xcb_window_t root, const char* name);
// The child of the root that holds the window: the window manager's frame, or the window itself.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w);
// Whether `upper` lies above `lower` in a list from the bottom to the top.
TRaise Order(const std::vector<xcb_window_t>& bottomToTop, xcb_window_t upper, xcb_window_t lower);
// Whether the window has a native window yet.
bool Native(const QWindow* window);
// Whether a window manager runs: the window it names on the root still exists. One that was
// killed leaves its properties on the root behind.
bool ManagerRunning(xcb_connection_t* c);
// Adds or takes away window-manager states (_NET_WM_STATE_...) of a window.
void ChangeStates(xcb_connection_t* c, QWindow* window, bool add, std::initializer_list<const char*> names);

} // namespace x11

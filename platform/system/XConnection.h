// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The toolkit's connection to the X server, for the few requests it has no call for; null on
// any other window system. Only for code built with the X headers.
struct xcb_connection_t;
xcb_connection_t* XConnection();

// The first screen's root window of a connection, or none (0) when it has no screen.
std::uint32_t RootOf(xcb_connection_t* c);

// Whether an image of QImage::Format_RGB32 has the very bytes the server expects for a drawable of
// this depth and visual.
bool TakesRgb32(xcb_connection_t* c, std::uint8_t depth, std::uint32_t visual);

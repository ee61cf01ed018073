// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;

// The physical state of a mouse button at the moment of the call: the most significant bit
// of the result is set while the button is down. It asks the window system, not the last
// event, so a release the program has not seen yet already counts. The left button is only
// asked about while the toolkit has seen it go down; until then it is up.
std::int16_t GetAsyncKeyState(int key);

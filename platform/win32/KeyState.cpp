// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's GetAsyncKeyState is the system's own. The two declarations cannot meet in one
// file, so the system is asked from the backend (Win32Backend.cpp).
#include "system/KeyState.h"

std::int16_t SystemAsyncKeyState(int key);

std::int16_t GetAsyncKeyState(int key) { return SystemAsyncKeyState(key); }

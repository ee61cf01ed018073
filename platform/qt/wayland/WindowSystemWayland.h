// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/WindowSystem.h"

#include <memory>

// Wayland itself, without an X server.
std::unique_ptr<TWindowSystem> NewWaylandWindowSystem();

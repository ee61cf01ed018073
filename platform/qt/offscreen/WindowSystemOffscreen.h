// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/WindowSystem.h"

#include <memory>

// The toolkit's offscreen platform.
std::unique_ptr<TWindowSystem> NewOffscreenWindowSystem();

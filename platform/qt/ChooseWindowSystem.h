// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/DisplayProbe.h"
#include "qt/WindowSystem.h"

#include <memory>
#include <string>

// What the program does with one of the toolkit's platforms.
struct TWindowSystemChoice {
  // Whether its display can be opened, asked before the toolkit tries; null for a platform that
  // needs no display server, which counts as openable.
  TDisplayAttempt (*probe)(const TDisplayEnvironment& environment, const std::string& platform) = nullptr;
  // Its window system, once the toolkit has opened its display.
  std::unique_ptr<TWindowSystem> (*open)() = nullptr;
};

// The one place that says which window system a platform of the toolkit leads to: X11 proper,
// an X server inside a Wayland compositor, Wayland itself, the offscreen platform, or, for any
// other platform, the defaults of TWindowSystem. Nothing else compares platform names.
TWindowSystemChoice ChooseWindowSystem(const std::string& platform);

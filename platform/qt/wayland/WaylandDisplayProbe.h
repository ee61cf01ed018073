// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/DisplayProbe.h"

// Whether the Wayland display the environment names can be opened: a compositor answers there,
// and the toolkit's plugin for `platform` is installed.
TDisplayAttempt ProbeWaylandDisplay(const TDisplayEnvironment& environment, const std::string& platform);

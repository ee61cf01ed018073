// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/DisplayProbe.h"

// Whether the X display the environment names can be opened: a server answers there within the
// deadline, takes the connection, and has a screen the toolkit can draw on.
TDisplayAttempt ProbeXDisplay(const TDisplayEnvironment& environment, const std::string& platform);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/Display.h"

// From now until the toolkit's event loop first runs, holds back the toolkit's messages, and
// shows them once it runs, so that a failure to start is told in one line: a fatal message, a
// platform plugin that finds no screen, or a screen the scale factor makes absurd ends the
// program with its own line and status 1 (see PlatformProblem and ScreenProblem). Call before
// the toolkit starts.
void HoldToolkitMessages(const TDisplayEnvironment& environment);

// Whether the toolkit's start is over: its event loop has run.
bool ToolkitStartOver();

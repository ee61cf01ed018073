// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>

// The hourglass as a still picture. Where the toolkit animates a themed cursor in the program's
// own process, frame by frame (WindowSystem().CursorsAnimateInProcess()), the code it ships here
// can free a frame's callback while that callback runs, and the program may crash at any frame.
// `ratio` is the device pixel ratio the picture is drawn for.
QCursor StillHourglassCursor(qreal ratio);

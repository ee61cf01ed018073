#pragma once

#include <QCursor>

// The hourglass as a still picture. The Wayland client of the toolkit animates a themed cursor
// itself, frame by frame, and the one it ships here can free a frame's callback while that
// callback runs: a program that shows an animated cursor on Wayland may crash at any frame.
// `ratio` is the device pixel ratio the picture is drawn for.
QCursor StillHourglassCursor(qreal ratio);

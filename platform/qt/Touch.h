// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMouseEvent;
class QPointerEvent;

// Whether a mouse event is one the toolkit or the window system made from a finger on a
// touchscreen, whichever device it names.
bool FromFinger(const QMouseEvent& event);
// Whether the event names the touchscreen as its device. Some of the mouse events made from a
// finger name the pointer instead: those the toolkit adds of its own, such as a move at the
// lift from where the finger last was in the window, which is elsewhere once the window has
// moved.
bool OnTouchScreen(const QPointerEvent& event);

// How long a finger must rest to count as press-and-hold, and how far it may wander meanwhile:
// the desktop's own settings where the toolkit has them.
int HoldIntervalMs();
int HoldTolerance();

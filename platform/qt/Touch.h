// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <QTimer>

#include <functional>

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

// Press-and-hold by a finger, which a touchscreen has in place of the right click: the finger
// rests on one spot for the hold time. The lift that follows is not a click.
class TFingerHold {
public:
  TFingerHold();

  // A press: the wait begins if it is a finger's on the left button. `held` is called with the
  // finger's place on the screen once it has rested long enough.
  void Press(bool leftByFinger, TPoint global, std::function<void(TPoint)> held);
  // A finger that wanders off its spot is dragging, not holding.
  void Move(TPoint global);
  void Release() { timer_.stop(); }

private:
  QTimer timer_;
  TPoint pressed_;
  TPoint at_;
  std::function<void(TPoint)> held_;
};

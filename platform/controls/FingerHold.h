// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <functional>
#include <memory>

class TNativeTimer;

// Press-and-hold by a finger, which a touchscreen has in place of the right click: the finger
// rests on one spot for the hold time. The lift that follows is not a click.
class TFingerHold {
public:
  TFingerHold();
  ~TFingerHold();

  // A press: the wait begins if it is a finger's on the left button. `held` is called with the
  // finger's place on the screen once it has rested long enough.
  void Press(bool leftByFinger, TPoint global, std::function<void(TPoint)> held);
  // A finger that wanders off its spot is dragging, not holding.
  void Move(TPoint global);
  void Release();

private:
  void Rested();

  // Made at the first press by a finger.
  std::unique_ptr<TNativeTimer> timer_;
  TPoint pressed_;
  TPoint at_;
  std::function<void(TPoint)> held_;
};

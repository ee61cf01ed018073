// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

// The frame of the window a control is placed in, as a control may change it. The window class
// implements it, so that the controls need not know the windows.
class TWindowFrame {
public:
  virtual ~TWindowFrame() = default;
  virtual TBorderStyle BorderStyle() const = 0;
  virtual void SetBorderStyle(TBorderStyle style) = 0;
  // Lets what lies beneath show wherever the window's controls leave it unpainted.
  virtual void SetSeeThrough() = 0;
  // The colour the window fills what its controls leave uncovered with.
  virtual TColor WindowColor() const = 0;
};

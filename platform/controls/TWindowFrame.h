// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"
#include "core/Types.h"

#include <functional>
#include <vector>

using TSharpOutline = std::function<const std::vector<TRect>&()>;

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
  // Only the rectangles, in the window's logical pixels, are drawn and take the pointer; none
  // give the whole rectangle back. `sharp` gives, where not empty, the same outline drawn at twice
  // the size, for screens that show the pictures drawn so; it is asked only on such a screen.
  // Shaped again whenever the window may have come on screen or moved to another screen.
  virtual void SetShape(const std::vector<TRect>& rects, const TSharpOutline& sharp) = 0;
  // Whether a shape shows on screen as holes; where it does not, a shaped window must be
  // see-through instead.
  virtual bool ShapesShowOnScreen() const = 0;
  // The window follows the pointer from a left press at `global`, a point of the screen, until
  // EndMove.
  virtual void BeginMove(TPoint global) = 0;
  virtual void MoveTo(TPoint global) = 0;
  virtual void EndMove() = 0;
  virtual bool Moving() const = 0;
};

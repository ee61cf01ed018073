// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"
#include "core/Geometry.h"

#include <memory>

class TControl;
class TControlLayer;

// Lets the window system show a control that changes by itself while the rest of its window
// stands still (a clock panel), so that a change costs the program neither a repaint of the
// window nor a wait for the system. The tile is used only while the control lies wholly in view,
// with nothing made after it over it, where the backend's tile can show it exactly; scrolled
// partly away, hidden, or on a window system without tiles, the control paints itself as every
// control does, and nothing on screen differs.
class TServerTile {
public:
  TServerTile(TControl* owner, TNativeTile::Paint paint);
  TServerTile(const TServerTile&) = delete;
  TServerTile& operator=(const TServerTile&) = delete;
  ~TServerTile();

  // Shows the control as it is now, `changed` (in its coordinates) drawn anew. False when the
  // tile cannot, and the control must repaint `changed` itself.
  bool Show(const TRect& changed);
  // Hands the drawing back to the control, which repaints.
  void Withdraw();
  // Whether the control lies wholly in view and on top of the rest, so that a tile above it
  // would show nothing its window would not.
  bool InView() const;

private:
  TNativeTile* Native();
  void Follow(bool always);
  void StopWatching();

  TControl* owner_;
  TNativeTile::Paint paint_;
  // Made for the layer the control lies on when first needed.
  std::unique_ptr<TNativeTile> native_;
  TControlLayer* layer_ = nullptr;
  int watchKey_ = 0;
  TRect shownAt_;
};

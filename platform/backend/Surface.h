// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"
#include "core/Types.h"

class TCanvas;
class TWindowFrame;

enum class TNativeMouseAction { Press, Move, Release };

struct TNativeMouseEvent {
  TNativeMouseAction action = TNativeMouseAction::Move;
  TMouseButton button = mbLeft;
  TShiftState shift = 0;
  TPoint at;     // in the surface's coordinates
  TPoint global; // on the screen
  // A finger on the screen, as the system turned it into the mouse's messages.
  bool fromFinger = false;
  // Whether the event names the touchscreen itself as its device, which not every event made
  // from a finger does.
  bool onTouchScreen = false;
};

// What a window's controls lie on: the one native area a backend gives each window's client
// area, in the surface's own coordinates.
class TLayerSurface {
public:
  virtual ~TLayerSurface() = default;
  // Gathers the area with the surface's other changes, to be drawn at once.
  virtual void Invalidate(const TRect& area) = 0;
  // Draws the area now.
  virtual void PaintNow(const TRect& area) = 0;
  // The cursor the pointer shows over the surface; crDefault gives the window's own.
  virtual void ShowCursor(TCursor cursor) = 0;
  virtual bool Showing() const = 0;
  virtual double DevicePixelRatio() const = 0;
  virtual TSize Size() const = 0;
  // The window the surface belongs to, where it is one of the layer's windows.
  virtual TWindowFrame* Frame() const = 0;
};

// What the backend tells the layer that lies on a surface.
class TSurfaceClient {
public:
  virtual ~TSurfaceClient() = default;
  // Draws what reaches into `dirty` on a canvas whose origin is the surface's.
  virtual void Paint(TCanvas& canvas, const TRect& dirty) = 0;
  // A press, move or release on the surface.
  virtual void Pointer(const TNativeMouseEvent& event) = 0;
  // The pointer came onto the surface at `at`, or left it.
  virtual void PointerEntered(TPoint at, bool onTouchScreen) = 0;
  virtual void PointerLeft() = 0;
  // The surface came on screen or left it, moved to a screen of another scale, was resized, or
  // moved in its window.
  virtual void ShowingChanged() = 0;
  virtual void ScaleChanged() = 0;
  virtual void Resized() = 0;
  virtual void Moved() = 0;
};

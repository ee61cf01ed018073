// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Surface.h"
#include "core/Geometry.h"
#include "core/Types.h"

#include <functional>
#include <vector>

class TCanvas;
class TControl;
class TWindowFrame;

// The controls of one window, which have no native windows of their own: it draws them in the
// order they were made, each clipped to its rectangle; it finds the control under the pointer,
// the last made first among the visible ones; it gives a pressed control the capture until
// every button is up, and tells controls when the pointer comes and goes.
class TControlLayer : public TSurfaceClient {
public:
  explicit TControlLayer(TLayerSurface& surface) : surface_(surface) {}
  TControlLayer(const TControlLayer&) = delete;
  TControlLayer& operator=(const TControlLayer&) = delete;
  // Controls still on the layer are taken off it, and live on without one.
  ~TControlLayer() override;

  // A control is placed above those placed before it; one on another layer leaves that first.
  void Add(TControl* control);
  void Remove(TControl* control);
  const std::vector<TControl*>& Controls() const { return controls_; }

  // The visible controls that reach into `dirty`, bottom first.
  void ForEachToPaint(const TRect& dirty, const std::function<void(TControl&)>& paint) const;
  // Draws one control on a canvas whose origin is the surface's, clipped to the control.
  static void PaintControl(TControl& control, TCanvas& canvas);

  void Paint(TCanvas& canvas, const TRect& dirty) override;
  void Pointer(const TNativeMouseEvent& event) override;
  void PointerEntered(TPoint at, bool onTouchScreen) override;
  void PointerLeft() override;
  void ShowingChanged() override;
  void ScaleChanged() override;
  void Resized() override;
  void Moved() override { Notify(); }

  // The topmost visible control whose rectangle holds the point; null over none.
  TControl* ControlAt(TPoint at) const;
  // Whether the control lies wholly on the surface with no visible control made after it over it.
  bool Uncovered(const TControl* control) const;
  TControl* Captured() const { return captured_; }
  TControl* Hovered() const { return hovered_; }

  // Called when anything on the layer moves, resizes, comes or goes: what lies above what may
  // have changed. Returns a key for StopWatching.
  int Watch(std::function<void()> changed);
  void StopWatching(int key);

  TLayerSurface& Surface() const { return surface_; }

private:
  friend class TControl;

  // From the controls.
  void Changed(TControl* control, const TRect& before, bool wasVisible);
  void CursorChanged(TControl* control);

  void Hover(TControl* control, bool onTouchScreen);
  void ShowCursorOf(TControl* control);
  void Notify();

  TLayerSurface& surface_;
  std::vector<TControl*> controls_;
  TControl* captured_ = nullptr;
  TControl* hovered_ = nullptr;
  std::vector<std::pair<int, std::function<void()>>> watchers_;
  int nextWatch_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/NativeWindow.h"
#include "backend/Surface.h"
#include "controls/ControlLayer.h"

#include <functional>
#include <memory>

// A native window of a backend that offers the layer its windows (NativeWindow.h), with a layer
// of controls on its client area: the window's paints and mouse go to the layer, the layer's
// repaints to the window.
class TNativeSurface : public TLayerSurface, public TWindowClient {
public:
  TNativeSurface(TWindowBackend& backend, std::function<void()> closeRequested);
  ~TNativeSurface() override;

  TNativeWindow& Window() { return *window_; }
  TControlLayer& Layer() { return layer_; }
  // The window's colour where no control covers it.
  void SetColor(TColor color);
  void Show();
  void Hide();

  void Invalidate(const TRect& area) override;
  void PaintNow(const TRect& area) override;
  void ShowCursor(TCursor) override {}
  bool Showing() const override;
  double DevicePixelRatio() const override;
  TSize Size() const override;
  TWindowFrame* Frame() const override { return nullptr; }

  void Paint(TCanvas& canvas, const TRect& dirty) override;
  void Mouse(const TNativeMouseEvent& event) override;
  void CloseRequested() override;
  void ScaleChanged(double scale) override;

private:
  std::function<void()> closeRequested_;
  TControlLayer layer_{*this};
  TColor color_ = clBtnFace;
  // Made last, so that nothing reaches the layer before it is whole.
  std::unique_ptr<TNativeWindow> window_;
};

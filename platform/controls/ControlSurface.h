// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlLayer.h"

#include <QCursor>
#include <QWidget>

// The one widget a window's controls lie on: it draws their layer and hands it the mouse.
// A window's client area is one; a test may show one on its own as a window.
class TControlSurface : public QWidget, public TLayerSurface {
public:
  explicit TControlSurface(QWidget* parent = nullptr);

  TControlLayer& Layer() { return layer_; }
  const TControlLayer& Layer() const { return layer_; }
  // The window the controls may change, and the cursor it shows where a control shows none of
  // its own.
  void SetFrame(TWindowFrame* frame) { frame_ = frame; }
  void SetWindowCursor(TCursor cursor);

  void Invalidate(const TRect& area) override;
  void PaintNow(const TRect& area) override;
  void ShowCursor(TCursor cursor) override;
  bool Showing() const override { return isVisible(); }
  double DevicePixelRatio() const override { return devicePixelRatioF(); }
  TSize Size() const override { return {width(), height()}; }
  TWindowFrame* Frame() const override { return frame_; }

  static QCursor ToQCursor(TCursor cursor);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void Deliver(QMouseEvent* event, TNativeMouseAction action);

  TControlLayer layer_;
  TWindowFrame* frame_ = nullptr;
  TCursor windowCursor_ = crDefault;
  TCursor shown_ = crDefault;
};

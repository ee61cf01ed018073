// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Surface.h"

#include <QCursor>
#include <QWidget>

// The one widget a window's controls lie on: it has their layer draw itself and hands it the
// mouse. A window's client area is one; a test may show one on its own as a window.
class TControlSurface : public QWidget, public TLayerSurface {
public:
  explicit TControlSurface(QWidget* parent = nullptr);

  // What lies on the surface; nothing is drawn or told until it is set.
  void SetClient(TSurfaceClient* client);
  TSurfaceClient* Client() const { return client_; }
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

  TSurfaceClient* client_ = nullptr;
  TWindowFrame* frame_ = nullptr;
  TCursor windowCursor_ = crDefault;
  // What the layer asked for, and what the pointer shows for it.
  TCursor requested_ = crDefault;
  TCursor shown_ = crDefault;
};

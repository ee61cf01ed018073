// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlLayer.h"
#include "controls/TControl.h"
#include "qt/ControlSurface.h"
#include "qt/Convert.h"
#include "qt/QtCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>

// A control drawn on its own, on the window colour a widget's picture of itself would show
// beneath it, as its window's layer draws it.
inline QImage Render(TControl& control) {
  QImage image(control.Width(), control.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QApplication::palette().color(QPalette::Window));
  QPainter painter(&image);
  painter.translate(-control.Left(), -control.Top());
  TQtCanvas canvas(painter);
  TControlLayer::PaintControl(control, canvas);
  return image;
}

// Where a control lies in its window's client area.
inline QRect Geometry(const TControl& control) { return ToQRect(control.BoundsRect()); }
inline QSize Size(const TControl& control) { return {control.Width(), control.Height()}; }
inline QPoint Pos(const TControl& control) { return {control.Left(), control.Top()}; }
inline TPoint ToPoint(QPoint p) { return {p.x(), p.y()}; }

// A surface shown on its own as a window, with a layer for the controls placed on it.
class LayerWindow : public TControlSurface {
public:
  LayerWindow() { SetClient(&layer_); }
  ~LayerWindow() override { SetClient(nullptr); }
  TControlLayer& Layer() { return layer_; }

private:
  TControlLayer layer_{*this};
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/THemisphereButton.h"

#include "drawing/Colors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// One elliptical ring between |outer| and the ellipse |width| inside it, shaded from its
// top-left to its bottom-right.
void DrawRing(QPainter& painter, const QRectF& outer, qreal width, const QColor& topLeft, const QColor& bottomRight) {
  const QRectF inner = outer.adjusted(width, width, -width, -width);
  QPainterPath ring;
  ring.addEllipse(outer);
  if (inner.width() > 0 && inner.height() > 0) ring.addEllipse(inner);
  QLinearGradient shade(outer.topLeft(), outer.bottomRight());
  shade.setColorAt(0.3, topLeft);
  shade.setColorAt(0.7, bottomRight);
  painter.fillPath(ring, shade);
}

} // namespace

THemisphereButton::THemisphereButton(TComponent* owner) : TControl(owner) { resize(41, 31); }

void THemisphereButton::SetFaceColor(TColor color) {
  if (color == faceColor_) return;
  faceColor_ = color;
  update();
}

void THemisphereButton::SetFaceShaded(bool shaded) {
  if (shaded == faceShaded_) return;
  faceShaded_ = shaded;
  update();
}

void THemisphereButton::SetBevelOuter(THemiBevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  update();
}

void THemisphereButton::SetBevelInner(THemiBevel bevel) {
  if (bevel == bevelInner_) return;
  bevelInner_ = bevel;
  update();
}

void THemisphereButton::SetBevelWidth(int width) {
  width = std::max(0, width);
  if (width == bevelWidth_) return;
  bevelWidth_ = width;
  update();
}

void THemisphereButton::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  update();
}

void THemisphereButton::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  update();
}

void THemisphereButton::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  text_ = QString::fromStdString(caption);
  update();
}

void THemisphereButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  update();
}

int THemisphereButton::Inset() const {
  return bevelWidth_ * ((bevelOuter_ != hbNone ? 1 : 0) + (bevelInner_ != hbNone ? 1 : 0));
}

bool THemisphereButton::InsideEllipse(int width, int height, int inset, int x, int y) {
  const double a = (width - 2.0 * inset) / 2.0;
  const double b = (height - 2.0 * inset) / 2.0;
  if (a <= 0 || b <= 0) return false;
  // The pixel's centre is what must lie inside, so the hit area is symmetric.
  const double dx = (x + 0.5 - width / 2.0) / a;
  const double dy = (y + 0.5 - height / 2.0) / b;
  return dx * dx + dy * dy <= 1.0;
}

bool THemisphereButton::HitTest(int x, int y) const { return InsideEllipse(width(), height(), Inset(), x, y); }

void THemisphereButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft && Pressed()) SetDown(true);
}

void THemisphereButton::MouseMove(TShiftState shift, int x, int y) {
  if (Pressed()) SetDown((shift & ssLeft) && HitTest(x, y));
}

void THemisphereButton::MouseUp(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft) SetDown(false);
}

void THemisphereButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QColor light = ToQColor(clBtnHighlight);
  const QColor shadow = ToQColor(clBtnShadow);

  QRectF bounds(0, 0, width(), height());
  for (THemiBevel bevel : {bevelOuter_, bevelInner_}) {
    if (bevel == hbNone || bevelWidth_ == 0) continue;
    if (bevel == hbLowered)
      DrawRing(painter, bounds, bevelWidth_, shadow, light);
    else
      DrawRing(painter, bounds, bevelWidth_, light, shadow);
    bounds.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  }

  if (bounds.width() > 0 && bounds.height() > 0) {
    const QColor face = ToQColor(faceColor_);
    if (faceShaded_) {
      // Lit from the top left when up; pressed, the light falls from the bottom right and the
      // whole face sinks a little darker.
      const QPointF focus = down_ ? bounds.topLeft() + QPointF(bounds.width() * 0.65, bounds.height() * 0.65)
                                  : bounds.topLeft() + QPointF(bounds.width() * 0.35, bounds.height() * 0.35);
      QRadialGradient shade(focus, std::max(bounds.width(), bounds.height()) * 0.75, focus);
      const QColor base = down_ ? face.darker(125) : face;
      shade.setColorAt(0.0, base.lighter(160));
      shade.setColorAt(0.5, base);
      shade.setColorAt(1.0, base.darker(170));
      painter.setBrush(shade);
    } else {
      painter.setBrush(down_ ? face.darker(125) : face);
    }
    painter.drawEllipse(bounds);
  }

  if (borderStyle_ == bsSingle) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(borderColor_), 1.0));
    painter.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
  }

  if (!text_.isEmpty()) {
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect area = down_ ? rect().translated(1, 1) : rect();
    painter.drawText(area, Qt::AlignCenter, text_);
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TMultiShape.h"

#include "drawing/Colors.h"

#include <QPainter>
#include <cmath>

TMultiShape::TMultiShape(TComponent* owner) : TControl(owner) {
  qfont_ = font_.ToQFont();
  SetColor(clBlack);
}

void TMultiShape::SetText(const String& text) {
  if (text == text_) return;
  text_ = text;
  qtext_ = QString::fromStdString(text);
  update();
}

void TMultiShape::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  qfont_ = font.ToQFont();
  update();
}

void TMultiShape::SetAngle(int angle) {
  if (angle == angle_) return;
  angle_ = angle;
  update();
}

void TMultiShape::SetShapeW(int w) {
  if (w == shapeW_) return;
  shapeW_ = w;
  update();
}

void TMultiShape::SetShapeH(int h) {
  if (h == shapeH_) return;
  shapeH_ = h;
  update();
}

void TMultiShape::SetXMargin(int margin) {
  if (margin == xMargin_) return;
  xMargin_ = margin;
  update();
}

void TMultiShape::SetYMargin(int margin) {
  if (margin == yMargin_) return;
  yMargin_ = margin;
  update();
}

void TMultiShape::SetBorder(bool border) {
  if (border == border_) return;
  border_ = border;
  update();
}

void TMultiShape::SetShadow(bool shadow) {
  if (shadow == shadow_) return;
  shadow_ = shadow;
  update();
}

QPoint TMultiShape::TextOrigin() const {
  InstallFaceFor(qfont_);
  const QFontMetrics metrics(qfont_);
  const int cx = metrics.horizontalAdvance(qtext_);
  const int cy = metrics.height();
  return QPoint(xMargin_ + shapeW_ / 2 - static_cast<int>(std::lround(cx / 2.0)),
                yMargin_ + shapeH_ / 2 - static_cast<int>(std::lround(cy / 2.0)));
}

void TMultiShape::paintEvent(QPaintEvent*) {
  if (qtext_.isEmpty()) return;
  QPainter painter(this);
  InstallFaceFor(qfont_);
  painter.setFont(qfont_);
  const QFontMetrics metrics(qfont_);
  const QPoint origin = TextOrigin();
  const QColor colour = ToQColor(Color());
  if (angle_ != 0) {
    // Escapement turns the text counter-clockwise about the centre of the shape box.
    painter.translate(xMargin_ + shapeW_ / 2.0, yMargin_ + shapeH_ / 2.0);
    painter.rotate(-angle_);
    painter.translate(-(xMargin_ + shapeW_ / 2.0), -(yMargin_ + shapeH_ / 2.0));
  }
  if (shadow_) {
    painter.setPen(Qt::black);
    painter.drawText(origin + QPoint(2, 2 + metrics.ascent()), qtext_);
  }
  painter.setPen(colour);
  painter.drawText(origin + QPoint(0, metrics.ascent()), qtext_);
  if (border_) {
    painter.resetTransform();
    painter.setPen(colour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

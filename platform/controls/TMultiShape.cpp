// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TMultiShape.h"

#include "backend/Backend.h"

#include <cmath>

// Draws a text centred in a box set off by the margins, with an optional turn, shadow and frame.
// The setters store a changed value and ask for a repaint. Paint has TextOrigin measure the text
// anew each time, so there is no stored position to keep in step with the text or font.
TMultiShape::TMultiShape(TComponent* owner) : TControl(owner) { SetColor(clBlack); }

void TMultiShape::SetText(const String& text) {
  if (text == text_) return;
  text_ = text;
  Invalidate();
}

void TMultiShape::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

void TMultiShape::SetAngle(int angle) {
  if (angle == angle_) return;
  angle_ = angle;
  Invalidate();
}

void TMultiShape::SetShapeW(int w) {
  if (w == shapeW_) return;
  shapeW_ = w;
  Invalidate();
}

void TMultiShape::SetShapeH(int h) {
  if (h == shapeH_) return;
  shapeH_ = h;
  Invalidate();
}

void TMultiShape::SetXMargin(int margin) {
  if (margin == xMargin_) return;
  xMargin_ = margin;
  Invalidate();
}

void TMultiShape::SetYMargin(int margin) {
  if (margin == yMargin_) return;
  yMargin_ = margin;
  Invalidate();
}

void TMultiShape::SetBorder(bool border) {
  if (border == border_) return;
  border_ = border;
  Invalidate();
}

void TMultiShape::SetShadow(bool shadow) {
  if (shadow == shadow_) return;
  shadow_ = shadow;
  Invalidate();
}

TPoint TMultiShape::TextOrigin() const {
  const TTextExtent extent = Backend().MeasureText(font_, text_);
  // With margin 10, box width 101 and text width 25 this gives 10 + 50 - 13 = 47, as the box half
  // is cut and the text half rounded.
  return {xMargin_ + shapeW_ / 2 - static_cast<int>(std::lround(extent.width / 2.0)),
          yMargin_ + shapeH_ / 2 - static_cast<int>(std::lround(extent.height / 2.0))};
}

void TMultiShape::Paint(TCanvas& canvas) {
  // Without text the frame is left out too.
  if (text_.empty()) return;
  const TPoint origin = TextOrigin();
  canvas.Save();
  // Escapement turns the text counter-clockwise about the centre of the shape box.
  if (angle_ != 0) canvas.RotateAbout(xMargin_ + shapeW_ / 2.0, yMargin_ + shapeH_ / 2.0, angle_);
  // Drawn first so that the text covers it. The offset lies in the turned coordinates, so the
  // shadow turns with the text.
  if (shadow_) canvas.DrawText({origin.x + 2, origin.y + 2}, text_, font_, clBlack);
  canvas.DrawText(origin, text_, font_, Color());
  // Undoes the turn, so the frame below stays square to the control.
  canvas.Restore();
  if (border_) canvas.FrameRect(TRect::FromSize(0, 0, Width(), Height()), Color());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/THemisphereButton.h"

#include <algorithm>

// Paints an elliptical button and tracks whether it looks pressed. A left press lowers it, moves
// during the press raise or lower it as the cursor leaves or re-enters the ellipse, and the
// release raises it. The hit area and the painted face both shrink by the same bevel settings, so
// a change to how bevels take up room must be made in Inset and Paint alike.
THemisphereButton::THemisphereButton(TComponent* owner) : TControl(owner) { SetSize(41, 31); }

void THemisphereButton::SetFaceColor(TColor color) {
  if (color == faceColor_) return;
  faceColor_ = color;
  Invalidate();
}

void THemisphereButton::SetFaceShaded(bool shaded) {
  if (shaded == faceShaded_) return;
  faceShaded_ = shaded;
  Invalidate();
}

void THemisphereButton::SetBevelOuter(THemiBevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  Invalidate();
}

void THemisphereButton::SetBevelInner(THemiBevel bevel) {
  if (bevel == bevelInner_) return;
  bevelInner_ = bevel;
  Invalidate();
}

void THemisphereButton::SetBevelWidth(int width) {
  // A negative width would make the inset negative and the hit ellipse larger than the control.
  width = std::max(0, width);
  if (width == bevelWidth_) return;
  bevelWidth_ = width;
  Invalidate();
}

void THemisphereButton::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  Invalidate();
}

void THemisphereButton::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Invalidate();
}

void THemisphereButton::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void THemisphereButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

int THemisphereButton::Inset() const {
  // A bevel set to hbNone takes no room: at width 2, two visible bevels give 4 and one gives 2.
  return bevelWidth_ * ((bevelOuter_ != hbNone ? 1 : 0) + (bevelInner_ != hbNone ? 1 : 0));
}

bool THemisphereButton::InsideEllipse(int width, int height, int inset, int x, int y) {
  // a and b are the half-axes of the shrunk ellipse. For 41 by 31 with inset 1 they are 19.5 and
  // 14.5: pixel (1, 15) has dx = -19 / 19.5 and dy = 0, so it is inside, while pixel (0, 15) has
  // dx = -20 / 19.5 and is outside.
  const double a = (width - 2.0 * inset) / 2.0;
  const double b = (height - 2.0 * inset) / 2.0;
  // Bevels that use up the whole width or height leave nothing to hit, and the divisions below
  // need half-axes above zero.
  if (a <= 0 || b <= 0) return false;
  // The pixel's centre is what must lie inside, so the hit area is symmetric.
  const double dx = (x + 0.5 - width / 2.0) / a;
  const double dy = (y + 0.5 - height / 2.0) / b;
  return dx * dx + dy * dy <= 1.0;
}

bool THemisphereButton::HitTest(int x, int y) const { return InsideEllipse(Width(), Height(), Inset(), x, y); }

void THemisphereButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft && Pressed()) SetDown(true);
}

void THemisphereButton::MouseMove(TShiftState shift, int x, int y) {
  // The hit test runs again on each move of a press, so dragging off the ellipse raises the button
  // without ending the press.
  if (Pressed()) SetDown((shift & ssLeft) && HitTest(x, y));
}

void THemisphereButton::MouseUp(TMouseButton button, TShiftState, int, int) {
  // Releasing another button leaves a held left press as it is.
  if (button == mbLeft) SetDown(false);
}

void THemisphereButton::Paint(TCanvas& canvas) {
  canvas.SetSmooth(true);
  TRect bounds = TRect::FromSize(0, 0, Width(), Height());
  // The outer ring comes first, and bounds shrinks after each ring drawn, so the inner ring and
  // then the face nest inside it.
  for (THemiBevel bevel : {bevelOuter_, bevelInner_}) {
    if (bevel == hbNone || bevelWidth_ == 0) continue;
    if (bevel == hbLowered)
      canvas.ShadeRing(bounds, bevelWidth_, clBtnShadow, clBtnHighlight);
    else
      canvas.ShadeRing(bounds, bevelWidth_, clBtnHighlight, clBtnShadow);
    bounds = {bounds.left + bevelWidth_, bounds.top + bevelWidth_, bounds.right - bevelWidth_,
              bounds.bottom - bevelWidth_};
  }
  if (bounds.Width() > 0 && bounds.Height() > 0) canvas.FillButtonFace(bounds, faceColor_, faceShaded_, down_);
  // The outline uses the full rectangle, not the shrunk bounds, so it runs round the outside of
  // the bevels.
  if (borderStyle_ == bsSingle) canvas.StrokeEllipse(TRect::FromSize(0, 0, Width(), Height()), borderColor_);
  if (!caption_.empty())
    canvas.DrawCaption(down_ ? TRect::FromSize(1, 1, Width(), Height()) : TRect::FromSize(0, 0, Width(), Height()),
                       caption_);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TImage.h"

// Shows a picture at the corner or centred, and fits the control to it when auto-size is on. A new
// picture or a change of transparency goes through PictureChanged, which resizes before asking for
// a repaint.
TImage::TImage(TComponent* owner) : TControl(owner) { SetSize(105, 105); }

void TImage::SetPicture(const String& file) { SetPicture(TPicture::FromAsset(file)); }

void TImage::SetPicture(const TPicture& picture) {
  picture_ = picture;
  PictureChanged();
}

void TImage::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  // An empty picture leaves the size alone.
  if (autoSize_ && !picture_.Empty()) SetSize(picture_.Width(), picture_.Height());
}

void TImage::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  Invalidate();
}

void TImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  PictureChanged();
}

void TImage::PictureChanged() {
  if (autoSize_ && !picture_.Empty()) SetSize(picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  TPoint at{0, 0};
  // A picture larger than the control gets a negative offset and overhangs both sides: 125 in 105
  // starts at -10.
  if (center_) at = {(Width() - picture_.Width()) / 2, (Height() - picture_.Height()) / 2};
  canvas.DrawPicture(at, picture_, PictureScale(), transparent_);
}

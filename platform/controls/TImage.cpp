// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TImage.h"

#include <QPainter>

TImage::TImage(TComponent* owner) : TControl(owner) { resize(105, 105); }

void TImage::SetPicture(const String& file) { SetPicture(TPicture::FromAsset(file)); }

void TImage::SetPicture(const TPicture& picture) {
  picture_ = picture;
  PictureChanged();
}

void TImage::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  if (autoSize_ && !picture_.Empty()) resize(picture_.Width(), picture_.Height());
}

void TImage::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  update();
}

void TImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  PictureChanged();
}

void TImage::PictureChanged() {
  if (autoSize_ && !picture_.Empty()) resize(picture_.Width(), picture_.Height());
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.Empty()) return;
  // Decoded on the first paint; the see-through copy is made once and shared.
  const QImage& drawn = picture_.At(PictureScale(), transparent_);
  if (drawn.isNull()) return;
  QPainter painter(this);
  QPoint at(0, 0);
  if (center_) at = QPoint((width() - picture_.Width()) / 2, (height() - picture_.Height()) / 2);
  painter.drawImage(at, drawn);
}

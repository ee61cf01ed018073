// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TCoolForm.h"

#include "controls/ControlLayer.h"
#include "controls/TWindowFrame.h"
#include "graphics/RegionData.h"
#include "qt/Convert.h"

#include <QFile>
#include <QPainter>
#include <QRegion>

TCoolForm::TCoolForm(TComponent* owner) : TControl(owner) {}

void TCoolForm::SetPicture(const String& file) { SetPicture(TPicture::FromAsset(file)); }

void TCoolForm::SetPicture(const TPicture& picture) {
  picture_ = picture;
  sharpRead_ = false;
  sharpRects_.clear();
  cutOut_ = TPicture();
  Invalidate();
}

void TCoolForm::SetMask2(const std::string& data) {
  const std::optional<RegionData> parsed = ParseMask2(data);
  std::vector<TRect> rects;
  if (parsed)
    for (const RegionRect& r : parsed->rects) rects.push_back({r.left, r.top, r.right, r.bottom});
  const bool hasRegion = parsed.has_value();
  if (hasRegion == hasRegion_ && rects == rects_) return;
  rects_ = std::move(rects);
  hasRegion_ = hasRegion;
  cutOut_ = TPicture();
  ApplyRegion();
}

void TCoolForm::Loaded() { TakeOverWindow(); }

void TCoolForm::TakeOverWindow() {
  // Changing a window's frame hides it, so a window that has none already is left alone.
  TWindowFrame* frame = Frame();
  if (frame && frame->BorderStyle() != bsNone) frame->SetBorderStyle(bsNone);
  if (frame && !seeThrough_ && !frame->ShapesShowOnScreen()) {
    frame->SetSeeThrough();
    seeThrough_ = true;
  }
  KeepAtCorner();
}

void TCoolForm::KeepAtCorner() {
  if (Left() != 0 || Top() != 0) SetBounds(0, 0, Width(), Height());
}

void TCoolForm::ApplyRegion() {
  // Until it is placed in a window there is nothing to shape.
  if (TWindowFrame* frame = Frame()) frame->SetShape(hasRegion_ ? rects_ : std::vector<TRect>{}, SharpRects());
}

const std::vector<TRect>& TCoolForm::SharpRects() {
  if (sharpRead_) return sharpRects_;
  sharpRead_ = true;
  const String& file = picture_.File();
  const size_t dot = file.rfind('.');
  if (file.empty() || dot == String::npos) return sharpRects_;
  QFile f(AssetPath(file.substr(0, dot) + "@2x.mask2"));
  if (!f.open(QIODevice::ReadOnly)) return sharpRects_;
  try {
    if (const std::optional<RegionData> parsed = ParseMask2(BytesOf(f.readAll())))
      for (const RegionRect& r : parsed->rects) sharpRects_.push_back({r.left, r.top, r.right, r.bottom});
  } catch (const ERegionError&) {
    sharpRects_.clear();
  }
  return sharpRects_;
}

void TCoolForm::LayerChanged() {
  TakeOverWindow();
  ApplyRegion();
}

void TCoolForm::ShowingChanged(bool showing) {
  // The native window may not have existed when the data was loaded; shape it now it does.
  if (showing) ApplyRegion();
}

void TCoolForm::BoundsChanged() { KeepAtCorner(); }

void TCoolForm::ScreenChanged() { ApplyRegion(); }

void TCoolForm::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  if (!(seeThrough_ && hasRegion_)) {
    canvas.DrawPicture({0, 0}, picture_, PictureScale(), false);
    return;
  }
  const QImage& image = picture_.At(PictureScale(), false);
  // The cut-out carries its own device pixel ratio, so it is drawn as the picture it came from.
  canvas.DrawPicture({0, 0}, CutOut(image, image.devicePixelRatio() > 1), PictureScale(), false);
}

const TPicture& TCoolForm::CutOut(const QImage& image, bool sharp) {
  if (!cutOut_.Empty() && cutOutSharp_ == sharp) return cutOut_;
  // The shape in the picture's own pixels: the outline drawn at twice the size for the sharp one.
  QRegion shape;
  const int k = sharp ? 2 : 1;
  if (sharp && !SharpRects().empty())
    for (const TRect& r : SharpRects()) shape += ToQRect(r);
  else
    for (const TRect& r : rects_) shape += QRect(r.left * k, r.top * k, r.Width() * k, r.Height() * k);
  QImage cutOut(image.size(), QImage::Format_ARGB32_Premultiplied);
  cutOut.fill(Qt::transparent);
  QImage plain = image;
  plain.setDevicePixelRatio(1);
  {
    QPainter painter(&cutOut);
    painter.setClipRegion(shape);
    painter.drawImage(QPoint(0, 0), plain);
  }
  cutOut.setDevicePixelRatio(image.devicePixelRatio());
  cutOut_ = TPicture::FromImage(std::move(cutOut));
  cutOutSharp_ = sharp;
  return cutOut_;
}

void TCoolForm::Pointer(const TNativeMouseEvent& event, TPoint at) {
  TControl::Pointer(event, at);
  TWindowFrame* frame = Frame();
  if (!frame) return;
  switch (event.action) {
  case TNativeMouseAction::Press:
    if (event.button != mbLeft) return;
    frame->BeginMove(event.global);
    byTouchScreen_ = event.onTouchScreen;
    break;
  case TNativeMouseAction::Move:
    if (!frame->Moving()) return;
    if (!(event.shift & ssLeft))
      frame->EndMove();
    else if (!byTouchScreen_ || event.onTouchScreen)
      frame->MoveTo(event.global);
    break;
  case TNativeMouseAction::Release:
    if (event.button == mbLeft) frame->EndMove();
    break;
  }
}

bool TCoolForm::Dragging() const {
  const TWindowFrame* frame = Frame();
  return frame && frame->Moving();
}

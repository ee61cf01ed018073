// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TCoolForm.h"

#include "backend/Assets.h"
#include "controls/ControlLayer.h"
#include "controls/TWindowFrame.h"
#include "graphics/RegionData.h"

#include <algorithm>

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
  if (TWindowFrame* frame = Frame())
    frame->SetShape(hasRegion_ ? rects_ : std::vector<TRect>{},
                    [this]() -> const std::vector<TRect>& { return SharpRects(); });
}

const std::vector<TRect>& TCoolForm::SharpRects() {
  if (sharpRead_) return sharpRects_;
  sharpRead_ = true;
  const String& file = picture_.File();
  const size_t dot = file.rfind('.');
  if (file.empty() || dot == String::npos) return sharpRects_;
  try {
    const std::optional<TAssetBytes> asset = ReadAsset(file.substr(0, dot) + "@2x.mask2");
    if (!asset) return sharpRects_;
    if (const std::optional<RegionData> parsed = ParseMask2(asset->bytes))
      for (const RegionRect& r : parsed->rects) sharpRects_.push_back({r.left, r.top, r.right, r.bottom});
  } catch (const Exception&) {
    // Damaged, the finer outline is done without: the ordinary one still shapes the card.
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
  const TPicture::TScaled drawn = picture_.At(PictureScale(), false);
  // The cut-out keeps the scale of the bitmap it is cut from, so it covers the same area.
  canvas.DrawPicture({0, 0}, CutOut(drawn.bitmap, drawn.scale > 1), PictureScale(), false);
}

const TPicture& TCoolForm::CutOut(const TBitmap32& image, bool sharp) {
  if (!cutOut_.Empty() && cutOutSharp_ == sharp) return cutOut_;
  // The shape in the picture's own pixels: the outline drawn at twice the size for the sharp one.
  std::vector<TRect> shape;
  const int k = sharp ? 2 : 1;
  if (sharp && !SharpRects().empty())
    shape = SharpRects();
  else
    for (const TRect& r : rects_) shape.push_back({r.left * k, r.top * k, r.right * k, r.bottom * k});
  // Outside the shape the pixels stay clear, for what lies beneath the see-through window. A
  // pixel inside two rectangles is copied twice, the same both times.
  TBitmap32 cutOut(image.Width(), image.Height(), 0);
  for (const TRect& r : shape) {
    const int left = std::max(r.left, 0), right = std::min(r.right, image.Width());
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.Height()); ++y) {
      const TPixel* from = image.Row(y);
      TPixel* to = cutOut.Row(y);
      for (int x = left; x < right; ++x) to[x] = from[x] | 0xFF000000u;
    }
  }
  cutOut_ = TPicture::FromBitmap(std::move(cutOut), k);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TCoolForm.h"

#include "qt/ControlSurface.h"
#include "controls/ControlLayer.h"
#include "controls/TWindowFrame.h"
#include "graphics/RegionData.h"
#include "qt/Convert.h"
#include "qt/WindowSystem.h"

#include <QFile>
#include <QPainter>
#include <QWindow>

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
  QRegion region;
  if (parsed)
    for (const RegionRect& r : parsed->rects) region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  const bool hasRegion = parsed.has_value();
  if (hasRegion == hasRegion_ && region == region_) return;
  region_ = region;
  hasRegion_ = hasRegion;
  cutOut_ = TPicture();
  ApplyRegion();
}

void TCoolForm::Loaded() { TakeOverWindow(); }

void TCoolForm::TakeOverWindow() {
  // Changing a window's frame hides it, so a window that has none already is left alone.
  TWindowFrame* frame = Frame();
  if (frame && frame->BorderStyle() != bsNone) frame->SetBorderStyle(bsNone);
  if (frame && !seeThrough_ && !WindowSystem().ShapesShowOnScreen()) {
    frame->SetSeeThrough();
    seeThrough_ = true;
  }
  KeepAtCorner();
}

void TCoolForm::KeepAtCorner() {
  if (Left() != 0 || Top() != 0) SetBounds(0, 0, Width(), Height());
}

QWidget* TCoolForm::Window() const {
  auto* surface = Layer() ? dynamic_cast<TControlSurface*>(&Layer()->Surface()) : nullptr;
  return surface ? surface->window() : nullptr;
}

void TCoolForm::ApplyRegion() {
  QWidget* top = Window();
  // Until it is placed in a window there is nothing to shape.
  if (!top) return;
  if (hasRegion_)
    top->setMask(region_);
  else
    top->clearMask();
  ApplyNativeRegion(top);
}

void TCoolForm::ApplyNativeRegion(QWidget* top) {
  // The toolkit scales the mask by the device pixel ratio, so at 2 the outline would come in
  // steps of two pixels. On such a screen the window system is given the outline computed at
  // twice the size instead, in its own pixels; the toolkit's mask stays as the logical shape.
  const qreal ratio = top->devicePixelRatioF();
  QWindow* handle = top->windowHandle();
  if (!handle || !top->testAttribute(Qt::WA_WState_Created)) return;
  QList<QRect> rects;
  const bool sharp = TPicture::ScaleFor(ratio) > 1;
  if (hasRegion_ && sharp && !SharpRects().isEmpty()) {
    const qreal f = ratio / 2;
    for (const QRect& r : SharpRects()) {
      const QRect native(QPoint(qRound(r.left() * f), qRound(r.top() * f)),
                         QPoint(qRound((r.right() + 1) * f) - 1, qRound((r.bottom() + 1) * f) - 1));
      if (!native.isEmpty()) rects.append(native);
    }
  } else if (nativeShaped_ && hasRegion_) {
    // Back on an ordinary screen: the toolkit's mask again, which it would not resend itself.
    for (const QRect& r : region_) rects.append(QRect(r.topLeft() * ratio, r.size() * ratio));
  }
  nativeShaped_ = !rects.isEmpty() && WindowSystem().SetNativeShape(handle, rects) && sharp;
}

const QList<QRect>& TCoolForm::SharpRects() {
  if (sharpRead_) return sharpRects_;
  sharpRead_ = true;
  const String& file = picture_.File();
  const size_t dot = file.rfind('.');
  if (file.empty() || dot == String::npos) return sharpRects_;
  QFile f(AssetPath(file.substr(0, dot) + "@2x.mask2"));
  if (!f.open(QIODevice::ReadOnly)) return sharpRects_;
  try {
    if (const std::optional<RegionData> parsed = ParseMask2(BytesOf(f.readAll())))
      for (const RegionRect& r : parsed->rects)
        sharpRects_.append(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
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

void TCoolForm::ScreenChanged() {
  if (QWidget* top = Window()) ApplyNativeRegion(top);
}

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
  if (sharp && !SharpRects().isEmpty())
    for (const QRect& r : SharpRects()) shape += r;
  else
    for (const QRect& r : region_) shape += QRect(r.topLeft() * (sharp ? 2 : 1), r.size() * (sharp ? 2 : 1));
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
  switch (event.action) {
  case TNativeMouseAction::Press:
    if (event.button != mbLeft || !Window()) return;
    drag_.Press(Window()->windowHandle(), QPoint(event.global.x, event.global.y));
    byTouchScreen_ = event.onTouchScreen;
    break;
  case TNativeMouseAction::Move:
    if (!drag_.Following()) return;
    if (!(event.shift & ssLeft))
      drag_.Release();
    else if (!byTouchScreen_ || event.onTouchScreen)
      drag_.Move(QPoint(event.global.x, event.global.y));
    break;
  case TNativeMouseAction::Release:
    if (event.button == mbLeft) drag_.Release();
    break;
  }
}

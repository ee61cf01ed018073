// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TCoolForm.h"

#include "controls/TWindowFrame.h"
#include "graphics/RegionData.h"
#include "qt/Convert.h"
#include "qt/Touch.h"
#include "qt/WindowSystem.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TCoolForm::TCoolForm(TComponent* owner) : TControl(owner) {}

void TCoolForm::SetPicture(const String& file) { SetPicture(TPicture::FromAsset(file)); }

void TCoolForm::SetPicture(const TPicture& picture) {
  picture_ = picture;
  sharpRead_ = false;
  sharpRects_.clear();
  cutOut_ = TPicture();
  update();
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
  auto* frame = dynamic_cast<TWindowFrame*>(window());
  if (frame && frame->BorderStyle() != bsNone) frame->SetBorderStyle(bsNone);
  if (frame && !seeThrough_ && !WindowSystem().ShapesShowOnScreen()) {
    frame->SetSeeThrough();
    seeThrough_ = true;
  }
  if (pos() != QPoint(0, 0)) move(0, 0);
}

void TCoolForm::ApplyRegion() {
  QWidget* top = window();
  // Until it is placed in a window the control is its own top level, which must not be shaped.
  if (top == this) return;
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

bool TCoolForm::event(QEvent* e) {
  switch (e->type()) {
  case QEvent::ParentChange:
    TakeOverWindow();
    ApplyRegion();
    break;
  case QEvent::Show:
    // The native window may not have existed when the data was loaded; shape it now it does.
    ApplyRegion();
    break;
  case QEvent::Move:
    if (pos() != QPoint(0, 0)) move(0, 0);
    break;
  case QEvent::ScreenChangeInternal:
    if (window() != this) ApplyNativeRegion(window());
    break;
  default: break;
  }
  return TControl::event(e);
}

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
  QRegion shape;
  if (sharp && !SharpRects().isEmpty())
    for (const QRect& r : SharpRects()) shape += r;
  else
    for (const QRect& r : region_) shape += QRect(r.topLeft() * (sharp ? 2 : 1), r.size() * (sharp ? 2 : 1));
  // Outside the shape the pixels stay clear, for what lies beneath the see-through window.
  TBitmap32 cutOut(image.Width(), image.Height(), 0);
  for (const QRect& r : shape.intersected(QRect(0, 0, image.Width(), image.Height())))
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const TPixel* from = image.Row(y) + r.left();
      TPixel* to = cutOut.Row(y) + r.left();
      for (int x = 0; x < r.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
  cutOut_ = TPicture::FromBitmap(std::move(cutOut), sharp ? 2 : 1);
  cutOutSharp_ = sharp;
  return cutOut_;
}

void TCoolForm::mousePressEvent(QMouseEvent* e) {
  TControl::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || window() == this) return;
  drag_.Press(window()->windowHandle(), e->globalPosition().toPoint());
  byTouchScreen_ = OnTouchScreen(*e);
}

void TCoolForm::mouseMoveEvent(QMouseEvent* e) {
  TControl::mouseMoveEvent(e);
  if (!drag_.Following()) return;
  if (!(e->buttons() & Qt::LeftButton))
    drag_.Release();
  else if (!byTouchScreen_ || OnTouchScreen(*e))
    drag_.Move(e->globalPosition().toPoint());
}

void TCoolForm::mouseReleaseEvent(QMouseEvent* e) {
  TControl::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) drag_.Release();
}

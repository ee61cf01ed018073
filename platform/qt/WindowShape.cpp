// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/WindowShape.h"

#include "drawing/TPicture.h"
#include "qt/WindowSystem.h"

#include <QList>
#include <QRegion>
#include <QWidget>
#include <QWindow>

void TWindowShape::Apply(QWidget* top, const std::vector<TRect>& logical,
                         const std::function<const std::vector<TRect>&()>& outline) {
  QRegion region;
  for (const TRect& r : logical) region += QRect(r.left, r.top, r.Width(), r.Height());
  if (!logical.empty())
    top->setMask(region);
  else
    top->clearMask();
  // The toolkit scales the mask by the device pixel ratio, so at 2 the outline would come in
  // steps of two pixels. On such a screen the window system is given the outline computed at
  // twice the size instead, in its own pixels; the toolkit's mask stays as the logical shape.
  const qreal ratio = top->devicePixelRatioF();
  QWindow* handle = top->windowHandle();
  if (!handle || !top->testAttribute(Qt::WA_WState_Created)) return;
  QList<QRect> rects;
  const bool twice = TPicture::ScaleFor(ratio) > 1;
  const std::vector<TRect>* sharp = !logical.empty() && twice ? &outline() : nullptr;
  if (sharp && !sharp->empty()) {
    const qreal f = ratio / 2;
    for (const TRect& r : *sharp) {
      const QRect native(QPoint(qRound(r.left * f), qRound(r.top * f)),
                         QPoint(qRound(r.right * f) - 1, qRound(r.bottom * f) - 1));
      if (!native.isEmpty()) rects.append(native);
    }
  } else if (nativeShaped_ && !logical.empty()) {
    // Back on an ordinary screen: the toolkit's mask again, which it would not resend itself.
    for (const QRect& r : region) rects.append(QRect(r.topLeft() * ratio, r.size() * ratio));
  }
  nativeShaped_ = !rects.isEmpty() && WindowSystem().SetNativeShape(handle, rects) && twice;
}

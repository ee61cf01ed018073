// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/StillCursors.h"

#include "drawing/TPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// The glass: two bulbs meeting at a narrow waist, between the caps.
QPainterPath Glass() {
  QPainterPath glass;
  glass.moveTo(9, 5);
  glass.lineTo(23, 5);
  glass.cubicTo(23, 11, 18.5, 13.5, 17.2, 16);
  glass.cubicTo(18.5, 18.5, 23, 21, 23, 27);
  glass.lineTo(9, 27);
  glass.cubicTo(9, 21, 13.5, 18.5, 14.8, 16);
  glass.cubicTo(13.5, 13.5, 9, 11, 9, 5);
  glass.closeSubpath();
  return glass;
}

} // namespace

QCursor StillHourglassCursor(qreal ratio) {
  const qreal r = TPicture::ScaleFor(ratio);
  QPixmap pixmap(qRound(kSize * r), qRound(kSize * r));
  pixmap.setDevicePixelRatio(r);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  const QPainterPath glass = Glass();
  // A dark rim around everything keeps the cursor readable on light and dark ground alike.
  p.setPen(QPen(QColor(20, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(236, 242, 248));
  p.drawPath(glass);

  // Sand: a little left above, a heap below and the thread falling between.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 160, 62));
  p.setClipPath(glass);
  QPainterPath upper;
  upper.moveTo(11.5, 10.5);
  upper.lineTo(20.5, 10.5);
  upper.lineTo(16, 15.5);
  upper.closeSubpath();
  p.drawPath(upper);
  QPainterPath heap;
  heap.moveTo(9, 27);
  heap.cubicTo(10.5, 22.5, 14, 20.5, 16, 20.5);
  heap.cubicTo(18, 20.5, 21.5, 22.5, 23, 27);
  heap.closeSubpath();
  p.drawPath(heap);
  p.drawRect(QRectF(15.5, 15, 1, 6));
  p.setClipping(false);

  // The caps, in dark wood with a light edge.
  for (const qreal y : {2.0, 26.0}) {
    const QRectF cap(6, y, 20, 4);
    p.setPen(QPen(QColor(20, 20, 20), 1.2));
    p.setBrush(QColor(110, 62, 28));
    p.drawRoundedRect(cap, 1.5, 1.5);
    p.setPen(QPen(QColor(196, 140, 88), 0.8));
    p.drawLine(QPointF(7.5, y + 1.2), QPointF(24.5, y + 1.2));
  }
  p.end();
  return QCursor(pixmap, kSize / 2, kSize / 2);
}

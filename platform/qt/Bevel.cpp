// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Bevel.h"

#include "qt/Colors.h"

// Paints bevels as nested one-pixel rings, shrinking the caller's rectangle after each so that
// successive bevels nest. The bottom and right edges are painted last and own the corners they
// share with the top and left. A 10 by 10 rectangle with width 2 is left 6 by 6, and the loop
// stops early once no area remains.
void DrawFrame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width) {
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
    rect.adjust(1, 1, -1, -1);
  }
}

void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width, const QColor& fill) {
  const QColor light = ToQColor(0x80000000u | 20);
  const QColor shadow = ToQColor(0x80000000u | 16);
  switch (cut) {
  // Leaves the rectangle as it is, whereas bvSpace below still takes its width from it.
  case bvNone: return;
  case bvRaised: DrawFrame3D(painter, rect, light, shadow, width); return;
  case bvLowered: DrawFrame3D(painter, rect, shadow, light, width); return;
  case bvSpace: DrawFrame3D(painter, rect, fill, fill, width); return;
  }
}

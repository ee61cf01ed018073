// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Colors.h"

QColor ToQColor(TColor color) {
  if (color & clSystemColor) {
    switch (color & 0xFF) {
    case 5: return QColor(255, 255, 255);  // window
    case 6: return QColor(0, 0, 0);        // window frame
    case 8: return QColor(0, 0, 0);        // window text
    case 15: return QColor(192, 192, 192); // button face
    case 16: return QColor(128, 128, 128); // button shadow
    case 20: return QColor(255, 255, 255); // button highlight
    default: return QColor(0, 0, 0);
    }
  }
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

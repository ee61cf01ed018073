// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtCanvas.h"

#include "qt/Bevel.h"
#include "qt/Colors.h"
#include "qt/Convert.h"
#include "qt/Fonts.h"
#include "qt/PictureImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Paints the layer's pictures, text, frames and shapes through a borrowed QPainter, converting
// rectangles, colours and UTF-8 text at each call. Measuring and drawing text take the same cached
// font and install its face first, so sizes agree with what is painted. Pen, brush, font and
// smoothing stay on the painter after an operation, so each one sets the pen, brush or font it
// depends on. Save and Restore must be paired, and also bracket moves, rotations and clips.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Applies a change made to a QRect to the layer's rectangle it was made from.
template <class Change> void Shrinking(TRect& rect, Change change) {
  // The change works on a copy that is then written back, so the caller's rectangle ends up as
  // whatever the change left.
  QRect r = ToQRect(rect);
  change(r);
  rect = ToRect(r);
}

} // namespace

const QFont& QFontFor(const TFont& font) {
  // A window uses a handful of fonts; working one out may measure it, so each is made once.
  static std::vector<std::pair<TFont, QFont>> made;
  for (const auto& [key, qfont] : made)
    if (key == font) return qfont;
  // Use the returned reference before asking for another font: adding one may move the vector's
  // elements.
  made.emplace_back(font, ToQFont(font));
  return made.back().second;
}

TTextExtent MeasureQtText(const TFont& font, std::string_view text) {
  const QFont& qfont = QFontFor(font);
  InstallFaceFor(qfont);
  const QFontMetrics metrics(qfont);
  // The width is the advance to where further text would start, not the extent of the ink. The
  // height belongs to the font, so empty text has width 0 but full height.
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height(), metrics.ascent()};
}

// The font is copied now, before any text operation replaces it on the painter.
TQtCanvas::TQtCanvas(QPainter& painter) : painter_(painter), systemFont_(painter.font()) {}

void TQtCanvas::DrawPicture(TPoint at, const TPicture& picture, int scale, bool seeThrough) {
  if (picture.Empty()) return;
  // Decoded on the first paint; the see-through copy is made once and shared.
  const QImage& drawn = QtImageAt(picture, scale, seeThrough);
  if (drawn.isNull()) return;
  painter_.drawImage(QPoint(at.x, at.y), drawn);
}

void TQtCanvas::DrawPicturePart(TPoint at, const TPicture& picture, int scale, bool seeThrough, const TRect& source) {
  if (picture.Empty()) return;
  const QImage& drawn = QtImageAt(picture, scale, seeThrough);
  // The picture drawn at twice the size has twice the pixels for each logical one.
  const int k = int(drawn.devicePixelRatio());
  // At a ratio of 2, a part starting at 10 and 30 wide reads 60 pixels from pixel 20, and still
  // covers 30 logical units.
  painter_.drawImage(QPoint(at.x, at.y), drawn,
                     QRect(source.left * k, source.top * k, source.Width() * k, source.Height() * k));
}

void TQtCanvas::FillRect(const TRect& rect, TColor color) { painter_.fillRect(ToQRect(rect), ToQColor(color)); }

void TQtCanvas::FrameRect(const TRect& rect, TColor color) {
  painter_.setPen(ToQColor(color));
  painter_.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the rectangle's size. For a width of 10 it is
  // drawn 9 wide and covers columns 0 to 9.
  painter_.drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
}

void TQtCanvas::Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  Shrinking(rect, [&](QRect& r) { DrawFrame3D(painter_, r, ToQColor(topLeft), ToQColor(bottomRight), width); });
}

void TQtCanvas::Bevel(TRect& rect, TBevelCut cut, int width, TColor fill) {
  Shrinking(rect, [&](QRect& r) { DrawBevel(painter_, r, cut, width, ToQColor(fill)); });
}

void TQtCanvas::DrawText(TPoint at, std::string_view text, const TFont& font, TColor color) {
  const QFont& qfont = QFontFor(font);
  InstallFaceFor(qfont);
  painter_.setFont(qfont);
  painter_.setPen(ToQColor(color));
  // The toolkit places text by its baseline, while at is the top left corner: with y 20 and an
  // ascent of 12, the baseline is 32.
  painter_.drawText(QPoint(at.x, at.y + QFontMetrics(qfont).ascent()), ToQString(text));
}

void TQtCanvas::DrawTextCentred(const TRect& area, std::string_view text, const TFont& font, TColor color) {
  const QFont& qfont = QFontFor(font);
  InstallFaceFor(qfont);
  painter_.setFont(qfont);
  painter_.setPen(ToQColor(color));
  painter_.drawText(ToQRect(area), Qt::AlignCenter, ToQString(text));
}

void TQtCanvas::DrawCaption(const TRect& area, std::string_view text) {
  // An earlier DrawText may have left its own font on the painter.
  painter_.setFont(systemFont_);
  painter_.setPen(QApplication::palette().color(QPalette::ButtonText));
  painter_.drawText(ToQRect(area), Qt::AlignCenter, ToQString(text));
}

void TQtCanvas::SetSmooth(bool smooth) { painter_.setRenderHint(QPainter::Antialiasing, smooth); }

void TQtCanvas::ShadeRing(const TRect& outerRect, int width, TColor topLeft, TColor bottomRight) {
  const QRectF outer(ToQRect(outerRect));
  const QRectF inner = outer.adjusted(width, width, -width, -width);
  QPainterPath ring;
  ring.addEllipse(outer);
  // The path's default odd-even rule turns the second ellipse into a hole. A 40-wide ring of width
  // 5 has a 30-wide hole; at width 20 nothing remains inside and a full disc is painted.
  if (inner.width() > 0 && inner.height() > 0) ring.addEllipse(inner);
  QLinearGradient shade(outer.topLeft(), outer.bottomRight());
  // Along the diagonal the first colour is solid up to 0.3, blends until 0.7, and the second is
  // solid from there.
  shade.setColorAt(0.3, ToQColor(topLeft));
  shade.setColorAt(0.7, ToQColor(bottomRight));
  painter_.fillPath(ring, shade);
}

void TQtCanvas::FillButtonFace(const TRect& rect, TColor faceColor, bool shaded, bool down) {
  const QRectF bounds(ToQRect(rect));
  const QColor face = ToQColor(faceColor);
  painter_.setPen(Qt::NoPen);
  if (shaded) {
    // Lit from the top left when up; pressed, the light falls from the bottom right and the
    // whole face sinks a little darker.
    const QPointF focus = down ? bounds.topLeft() + QPointF(bounds.width() * 0.65, bounds.height() * 0.65)
                               : bounds.topLeft() + QPointF(bounds.width() * 0.35, bounds.height() * 0.35);
    // The radius follows the longer side. A raised 40 by 40 face at the origin is brightest at
    // (14, 14), reaches its base colour 15 away and is darkest from 30 on; pressed, the centre is
    // (26, 26).
    QRadialGradient shade(focus, std::max(bounds.width(), bounds.height()) * 0.75, focus);
    const QColor base = down ? face.darker(125) : face;
    shade.setColorAt(0.0, base.lighter(160));
    shade.setColorAt(0.5, base);
    shade.setColorAt(1.0, base.darker(170));
    painter_.setBrush(shade);
  } else {
    painter_.setBrush(down ? face.darker(125) : face);
  }
  painter_.drawEllipse(bounds);
}

void TQtCanvas::StrokeEllipse(const TRect& bounds, TColor color) {
  painter_.setBrush(Qt::NoBrush);
  painter_.setPen(QPen(ToQColor(color), 1.0));
  // The pen straddles the path, so half a pixel is taken off each side: bounds from 0 to 40 give
  // an ellipse from 0.5 to 39.5, whose stroke stays inside them.
  painter_.drawEllipse(QRectF(bounds.left + 0.5, bounds.top + 0.5, bounds.Width() - 1.0, bounds.Height() - 1.0));
}

void TQtCanvas::Save() { painter_.save(); }
void TQtCanvas::Restore() { painter_.restore(); }
void TQtCanvas::Translate(int dx, int dy) { painter_.translate(dx, dy); }

void TQtCanvas::RotateAbout(double x, double y, double degrees) {
  painter_.translate(x, y);
  // Positive degrees turn counterclockwise, against the toolkit's own sense. The last translate
  // acts on points first: about (10, 10) by 90 degrees, (20, 10) becomes (10, 0), then (0, -10),
  // and ends at (10, 0).
  painter_.rotate(-degrees);
  painter_.translate(-x, -y);
}

// Clips only narrow; a wider one comes back through Restore. The rectangle is taken in the
// current, possibly moved or rotated, coordinates.
void TQtCanvas::ClipTo(const TRect& rect) { painter_.setClipRect(ToQRect(rect), Qt::IntersectClip); }

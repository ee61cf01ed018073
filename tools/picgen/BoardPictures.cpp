// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen/Drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace picgen {

namespace {

// Across, the numbers must add up: 40 of frame, six points of 75 to reach 490, a bar of 44 to 534,
// six more points to 984, and 40 of frame to 1024. Change one and the others have to follow.
constexpr int kBoardWidth = 1024;
constexpr int kBoardHeight = 780;
constexpr int kSide = 40; // frame width left and right
constexpr int kRail = 22; // frame height top and bottom
constexpr int kBarLeft = 490;
constexpr int kBarRight = 534;
constexpr int kPointWidth = 75;
constexpr int kPointLength = 300;

const QColor kWoodLight(206, 146, 84);
const QColor kWoodDark(112, 62, 28);
const QColor kIvory(238, 226, 192);
const QColor kCrimson(146, 28, 30);

// The two noises are sampled at logical coordinates and the speckle at raw image pixels, so a
// larger scale refines the same clouds and fibres while the grain stays one pixel fine.
QImage Felt(QSize size, int scale) {
  QImage image = Canvas(size, scale, QImage::Format_RGB32);
  const QColor deep(10, 42, 28);
  const QColor lift(24, 66, 44);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const float fy = Logical(y, scale);
    for (int x = 0; x < image.width(); ++x) {
      const float fx = Logical(x, scale);
      const float cloud = Fbm(fx * 0.012f, fy * 0.012f, 4, 77);
      const float fibre = Noise(fx * 0.6f, fy * 0.6f, 91) - 0.5f;
      // With cloud at 0.5 and the other two terms at 0, t is 0.5, halfway along the mix. Taking
      // 0.5 off the fibre noise lets it pull t down as well as up.
      const float t = 0.25f + 0.5f * cloud + 0.35f * fibre + 0.12f * Speckle(x, y, 5);
      line[x] = Mix(deep, lift, t).rgb();
    }
  }
  return image;
}

// A point: a long triangle from its base on the rail to a slightly rounded tip.
QPainterPath PointPath(float left, float baseY, float tipY) {
  const float right = left + kPointWidth;
  const float mid = left + kPointWidth / 2.0f;
  // Points grow both ways: dir is 1 when the tip lies lower on the screen than the base and -1
  // when it lies higher, so the same path code serves both rails.
  const float dir = tipY > baseY ? 1.0f : -1.0f;
  const float shoulder = tipY - dir * 14.0f;
  // The share of the half width left at the shoulder, 14 before the tip. For a point 300 long it
  // is about 0.047, so the half width of 36 shrinks to about 1.7. Base and tip must differ, or
  // this divides by zero.
  const float t = 14.0f / std::abs(tipY - baseY);
  QPainterPath path;
  // The inset of 1.5 on both sides leaves a gap of 3 between neighbouring points.
  path.moveTo(left + 1.5f, baseY);
  path.lineTo(mid - (mid - left - 1.5f) * t, shoulder);
  // The control point lies 2 past the tip, but the curve gets just halfway to it from the
  // shoulders: with a base at 22 and a tip at 322 it turns at 316.
  path.quadTo(mid, tipY + dir * 2.0f, mid + (right - 1.5f - mid) * t, shoulder);
  path.lineTo(right - 1.5f, baseY);
  path.closeSubpath();
  return path;
}

// Layers go from the bottom up: shadow, shading across the width, shading along the length,
// streaks, outline. The seed affects the streaks alone, so points of one colour differ in nothing
// else.
void DrawPoint(QPainter& p, float left, float baseY, float tipY, const QColor& colour, uint32_t seed) {
  const QPainterPath path = PointPath(left, baseY, tipY);
  p.save();
  // Shadow first, slightly offset, so the point lies on the felt rather than floating above it.
  p.translate(1.5, 2.0);
  p.fillPath(path, QColor(0, 0, 0, 70));
  p.restore();

  QLinearGradient across(left, 0, left + kPointWidth, 0);
  across.setColorAt(0.0, Scaled(colour, 0.82f));
  across.setColorAt(0.45, Scaled(colour, 1.06f));
  across.setColorAt(1.0, Scaled(colour, 0.78f));
  p.fillPath(path, across);

  // Running from base to tip, whichever is higher, the darkening is strongest at the rail, is gone
  // after a quarter of the length and returns faintly at the tip.
  QLinearGradient along(0, baseY, 0, tipY);
  along.setColorAt(0.0, QColor(0, 0, 0, 60));
  along.setColorAt(0.25, QColor(0, 0, 0, 0));
  along.setColorAt(1.0, QColor(0, 0, 0, 25));
  p.fillPath(path, along);

  // Faint streaks, as in painted or inlaid wood.
  p.save();
  // The streaks converge towards the tip but stay wider there than the point itself, so the clip
  // has to trim them.
  p.setClipPath(path);
  for (int i = 0; i < 7; ++i) {
    const float x = left + 8 + float(i) * 10 + 6 * Noise(float(i), 0.5f, seed);
    p.setPen(QPen(QColor(0, 0, 0, 12 + int(10 * Noise(float(i), 3.0f, seed))), 2.0));
    // The far end keeps a tenth of the streak's distance from the centre line: one that starts
    // 29.5 to the left of it ends 2.95 to the left.
    p.drawLine(QPointF(x, baseY), QPointF(left + kPointWidth / 2.0 + (x - left - kPointWidth / 2.0) * 0.1, tipY));
  }
  p.restore();

  // Drawn after the clip is lifted; inside it, the outer half of the line would be cut away.
  p.setPen(QPen(Scaled(colour, 0.55f), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The scale comes from the device being painted on, so the wood is made at the resolution of the
// picture it lands in. A fractional ratio would be truncated.
void DrawWoodRect(QPainter& p, const QRect& r, bool vertical, uint32_t seed, const QColor& light, const QColor& dark) {
  const int scale = int(p.device()->devicePixelRatio());
  p.drawImage(r.topLeft(), Wood(r.size(), vertical, seed, light, dark, scale));
}

// Draws nested one-pixel frames inwards from the edge, light on the top and left, dark on the
// bottom and right, which reads as raised. Strength falls evenly: with a width of 5 the rings get
// 1, 0.8, 0.6, 0.4 and 0.2 of the alpha.
void Bevel(QPainter& p, const QRectF& r, float width, int lightAlpha, int darkAlpha) {
  for (int i = 0; i < int(width); ++i) {
    const float f = 1.0f - float(i) / width;
    // The half pixel puts the middle of a one-pixel pen on the middle of a pixel row, so the line
    // stays crisp under antialiasing.
    const QRectF e = r.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
    p.setPen(QPen(QColor(255, 240, 210, int(lightAlpha * f)), 1.0));
    p.drawLine(e.topLeft(), e.topRight());
    p.drawLine(e.topLeft(), e.bottomLeft());
    p.setPen(QPen(QColor(20, 8, 0, int(darkAlpha * f)), 1.0));
    p.drawLine(e.bottomLeft(), e.bottomRight());
    p.drawLine(e.topRight(), e.bottomRight());
  }
}

// The frame throws a soft shadow into the recessed field.
void InnerShadow(QPainter& p, const QRect& field) {
  // The top and left strips are deeper and darker than the bottom and right ones, in keeping with
  // light from the upper left.
  const int depth = 12;
  auto strip = [&](QRectF r, QPointF from, QPointF to, int alpha) {
    // The gradient is darkest at `from`, the frame's side, and clear at `to`. Only the direction
    // between the two matters, so the calls below may leave the other coordinate at 0.
    QLinearGradient g(from, to);
    g.setColorAt(0, QColor(0, 0, 0, alpha));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(r, g);
  };
  const QRectF f(field);
  strip(QRectF(f.left(), f.top(), f.width(), depth), f.topLeft(), f.topLeft() + QPointF(0, depth), 150);
  strip(QRectF(f.left(), f.top(), depth, f.height()), f.topLeft(), f.topLeft() + QPointF(depth, 0), 130);
  strip(QRectF(f.left(), f.bottom() - 6, f.width(), 7), QPointF(0, f.bottom() + 1), QPointF(0, f.bottom() - 6), 90);
  strip(QRectF(f.right() - 6, f.top(), 7, f.height()), QPointF(f.right() + 1, 0), QPointF(f.right() - 6, 0), 90);
}

// The plate is 32 by 58 with its top edge at `top`, but the knuckle sticks out 3 above and below
// it, so a hinge takes up 64 in height.
void Hinge(QPainter& p, float centreX, float top) {
  const QRectF plate(centreX - 16, top, 32, 58);
  QLinearGradient brass(plate.topLeft(), plate.topRight());
  brass.setColorAt(0.0, QColor(120, 88, 30));
  brass.setColorAt(0.35, QColor(226, 190, 104));
  brass.setColorAt(0.5, QColor(250, 226, 150));
  brass.setColorAt(0.65, QColor(206, 166, 80));
  brass.setColorAt(1.0, QColor(110, 78, 26));
  p.setPen(QPen(QColor(70, 46, 12), 1.0));
  // The first plate is the shadow, offset down and right; the brass one then covers all but its
  // edge.
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawRoundedRect(plate.translated(1.5, 2), 3, 3);
  p.setBrush(brass);
  p.drawRoundedRect(plate, 3, 3);
  // The knuckle of the hinge runs down the fold.
  QLinearGradient knuckle(centreX - 4, 0, centreX + 4, 0);
  knuckle.setColorAt(0, QColor(110, 78, 26));
  knuckle.setColorAt(0.5, QColor(255, 236, 170));
  knuckle.setColorAt(1, QColor(100, 70, 22));
  p.setBrush(knuckle);
  p.drawRoundedRect(QRectF(centreX - 4, top - 3, 8, 64), 3, 3);
  // The screws sit 10 from the plate's top and bottom edges (58 - 48 = 10) and 6 from its sides.
  for (float y : {top + 10, top + 48}) {
    for (float x : {centreX - 10, centreX + 10}) {
      QRadialGradient screw(QPointF(x - 0.8, y - 0.8), 3.2);
      screw.setColorAt(0, QColor(255, 240, 190));
      screw.setColorAt(1, QColor(120, 90, 36));
      p.setBrush(screw);
      p.setPen(QPen(QColor(60, 40, 10), 0.8));
      p.drawEllipse(QPointF(x, y), 2.8, 2.8);
      p.drawLine(QPointF(x - 2, y + 1), QPointF(x + 2, y - 1));
    }
  }
}

} // namespace

// Paints from the back to the front: frame, bar, felt, points, inner shadows, lips, fold, hinges,
// and the light over all of it. Coordinates are logical; the scale matters just for making the
// textures and for reading from them.
QImage Board(int scale) {
  QImage board = Canvas(QSize(kBoardWidth, kBoardHeight), scale, QImage::Format_RGB32);
  const QRect area(0, 0, kBoardWidth, kBoardHeight);
  QPainter p(&board);
  p.setRenderHint(QPainter::Antialiasing);

  // Rails run across, stiles down; the stiles are mitred into the rails at the corners.
  DrawWoodRect(p, area, false, 1, kWoodLight, kWoodDark);
  // Made once and used on both sides, so the left and right stiles have the same grain.
  const QImage stile = Wood(QSize(kSide, kBoardHeight), true, 2, kWoodLight, kWoodDark, scale);
  for (int side = 0; side < 2; ++side) {
    const int x0 = side == 0 ? 0 : kBoardWidth - kSide;
    QPainterPath mitre;
    if (side == 0)
      mitre.addPolygon(QPolygonF(
          {QPointF(0, 0), QPointF(kSide, kRail), QPointF(kSide, kBoardHeight - kRail), QPointF(0, kBoardHeight)}));
    else
      mitre.addPolygon(
          QPolygonF({QPointF(kBoardWidth, 0), QPointF(kBoardWidth - kSide, kRail),
                     QPointF(kBoardWidth - kSide, kBoardHeight - kRail), QPointF(kBoardWidth, kBoardHeight)}));
    p.save();
    p.setClipPath(mitre);
    p.drawImage(x0, 0, stile);
    p.restore();
    // The path's elements are the polygon's corners in order, so 0 to 1 is the upper mitre seam
    // and 3 to 2 the lower one.
    p.setPen(QPen(QColor(40, 18, 4, 110), 1.0));
    p.drawLine(mitre.elementAt(0), mitre.elementAt(1));
    p.drawLine(mitre.elementAt(3), mitre.elementAt(2));
  }

  // The bar between the fields, with its own vertical grain.
  DrawWoodRect(p, QRect(kBarLeft, kRail, kBarRight - kBarLeft, kBoardHeight - 2 * kRail), true, 3, kWoodLight,
               kWoodDark);

  const QRect fields[] = {QRect(kSide, kRail, kBarLeft - kSide, kBoardHeight - 2 * kRail),
                          QRect(kBarRight, kRail, kBoardWidth - kSide - kBarRight, kBoardHeight - 2 * kRail)};
  // One felt for the whole board, cut per field, lets the clouds carry on from one side of the bar
  // to the other. The source rectangle is in image pixels: at scale 2 the left field, at (40, 22),
  // is read from (80, 44).
  const QImage felt = Felt(QSize(kBoardWidth, kBoardHeight), scale);
  for (const QRect& field : fields)
    p.drawImage(field.topLeft(), felt, QRect(field.topLeft() * scale, field.size() * scale));

  // Counts up through both fields, so the 24 points get seeds 100 to 123 and no two share their
  // streaks.
  uint32_t seed = 100;
  for (const QRect& field : fields) {
    for (int i = 0; i < 6; ++i) {
      const float left = float(field.left() + i * kPointWidth);
      DrawPoint(p, left, float(field.top()), float(field.top() + kPointLength), i % 2 == 0 ? kIvory : kCrimson, seed++);
      // QRect's bottom() is the last row inside, 757 here, so the rail's edge is one more, 758.
      // These tips aim at 458 and the upper ones at 322. The colours are swapped so that facing
      // points differ.
      DrawPoint(p, left, float(field.bottom() + 1), float(field.bottom() + 1 - kPointLength),
                i % 2 == 0 ? kCrimson : kIvory, seed++);
    }
    // Has to follow the points, so that the frame's shadow falls on their bases as well as on the
    // felt.
    InnerShadow(p, field);
    p.setPen(QPen(QColor(30, 12, 2), 1.0));
    p.setBrush(Qt::NoBrush);
    // Half a pixel outwards puts the line on the ring of pixels just outside the field, covering
    // none of the felt.
    p.drawRect(QRectF(field).adjusted(-0.5, -0.5, 0.5, 0.5));
  }

  // Raised lips of the frame around each field and the bar, then the outer edge of the board.
  for (const QRect& field : fields) Bevel(p, QRectF(field).adjusted(-4, -4, 4, 4), 4, 0, 0);
  // The lip lines lie on whole coordinates, where antialiasing would smear them over two rows.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const QRect& field : fields) {
    const QRect lip = field.adjusted(-3, -3, 3, 3);
    // Light at the bottom and right and dark at the top and left is the reverse of Bevel, so the
    // field reads as sunk and the board's outer edge as raised.
    p.setPen(QColor(255, 226, 180, 70));
    p.drawLine(lip.bottomLeft(), lip.bottomRight());
    p.drawLine(lip.topRight(), lip.bottomRight());
    p.setPen(QColor(30, 12, 0, 120));
    p.drawLine(lip.topLeft(), lip.topRight());
    p.drawLine(lip.topLeft(), lip.bottomLeft());
  }
  Bevel(p, QRectF(area), 5, 90, 140);
  p.setRenderHint(QPainter::Antialiasing);

  // The fold down the middle of the bar, and two hinges clear of the clock and the roll button.
  const float fold = (kBarLeft + kBarRight) / 2.0f;
  p.setPen(QPen(QColor(30, 12, 2, 170), 1.2));
  p.drawLine(QPointF(fold, kRail), QPointF(fold, kBoardHeight - kRail));
  // The light line just right of the dark one makes the fold look like a groove.
  p.setPen(QPen(QColor(255, 220, 170, 60), 1.0));
  p.drawLine(QPointF(fold + 1.2, kRail), QPointF(fold + 1.2, kBoardHeight - kRail));
  // Plates 58 high at 150 and 572 leave the same 150 to the top and to the bottom of the board.
  Hinge(p, fold, 150);
  Hinge(p, fold, 572);

  // A gentle overhead light, brighter in the middle of the board.
  QRadialGradient light(QPointF(kBoardWidth * 0.45, kBoardHeight * 0.4), kBoardWidth * 0.75);
  // A faint warm glow fades out at 0.6 of the radius, about 461 from the centre; from there the
  // picture darkens towards the corners.
  light.setColorAt(0, QColor(255, 240, 210, 18));
  light.setColorAt(0.6, QColor(0, 0, 0, 0));
  light.setColorAt(1, QColor(0, 0, 0, 70));
  p.fillRect(area, light);
  p.end();
  return board;
}

// Works in two passes: the disc is painted on a transparent canvas, then flattened into an opaque
// image in which pure white stands for the see-through part.
QImage Checker(QSize size, const QColor& light, const QColor& base, const QColor& dark, int scale) {
  const float w = float(size.width());
  const float h = float(size.height());
  QImage disc = Canvas(size, scale, QImage::Format_ARGB32_Premultiplied);
  disc.fill(Qt::transparent);
  QPainter p(&disc);
  p.setRenderHint(QPainter::Antialiasing);

  const QRectF outer(0.8, 0.8, w - 1.6, h - 1.6);
  // The vertical inset is scaled by h / w, so the inner ellipses keep the outline's proportions on
  // a checker that isn't square.
  auto inset = [&](float by) { return outer.adjusted(by, by * h / w, -by, -by * h / w); };

  // Rim: lit from the upper left.
  QLinearGradient rim(outer.topLeft(), outer.bottomRight());
  rim.setColorAt(0.0, Mix(light, Qt::white, 0.25f));
  rim.setColorAt(0.45, base);
  rim.setColorAt(1.0, Scaled(dark, 0.7f));
  p.setPen(Qt::NoPen);
  p.setBrush(rim);
  p.drawEllipse(outer);

  // Face: slightly dished, so darker towards the upper left edge and lighter at the lower right.
  const QRectF face = inset(4.0f);
  // The gradient starts at the focal point, up and left of the face's centre, and ends on a circle
  // whose centre is shifted down and right. The way to the dark is therefore shortest at the upper
  // left.
  QRadialGradient dish(face.center() + QPointF(w * 0.06, h * 0.08), w * 0.5, face.center() - QPointF(w * 0.1, h * 0.1));
  dish.setColorAt(0.0, Mix(base, light, 0.55f));
  dish.setColorAt(0.7, base);
  dish.setColorAt(1.0, dark);
  p.setBrush(dish);
  p.drawEllipse(face);

  // An engraved ring on the face.
  const QRectF ring = inset(11.0f);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Scaled(dark, 0.75f), 1.4));
  p.drawEllipse(ring);
  // The light copy, shifted down and right of the dark ring, turns the pair into a groove.
  p.setPen(QPen(Mix(light, Qt::white, 0.35f), 1.0));
  p.drawEllipse(ring.translated(0.8, 0.9));

  // Glossy highlight.
  const QRectF gloss(w * 0.17, h * 0.1, w * 0.48, h * 0.32);
  QRadialGradient shine(gloss.center(), gloss.width() / 2);
  shine.setColorAt(0.0, QColor(255, 255, 255, 190));
  shine.setColorAt(0.5, QColor(255, 255, 255, 70));
  shine.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawEllipse(gloss);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QRectF(w * 0.3, h * 0.17, w * 0.12, h * 0.07));

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Scaled(dark, 0.5f), 1.0));
  p.drawEllipse(outer.adjusted(0.5, 0.5, -0.5, -0.5));
  p.end();

  // The white corners are see-through, so the antialiased edge is blended towards a colour
  // between the dark felt and the wood; a white fringe would show as a halo on the board.
  const QColor between(70, 58, 38);
  QImage out = Canvas(size, scale, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(disc.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int a = qAlpha(src[x]);
      // A pixel this faint is dropped altogether instead of blended, which keeps the outline free
      // of a nearly plain rim of the in-between colour.
      if (a < 40) {
        dst[x] = qRgb(255, 255, 255);
        continue;
      }
      // The source is premultiplied, so its share is already weighted and just the rest is added.
      // At alpha 128, a stored red of 100 becomes 100 + 70 * 127 / 255 = 134.
      const int r = qRed(src[x]) + between.red() * (255 - a) / 255;
      const int g = qGreen(src[x]) + between.green() * (255 - a) / 255;
      const int b = qBlue(src[x]) + between.blue() * (255 - a) / 255;
      QRgb c = qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
      // A pixel of the disc that comes out pure white would count as see-through and punch a hole
      // in the highlight, so it is moved one step off.
      if ((c & 0xFFFFFF) == 0xFFFFFF) c = qRgb(254, 254, 254);
      dst[x] = c;
    }
  }
  return out;
}

// Replaces the caller's palette and returns a 32 by 32 glyph, yellow outside the arrows. The
// pointer is written to without a check, so it must not be null.
QImage RollGlyph(QList<QRgb>* palette, int scale) {
  const QRgb yellow = qRgb(255, 255, 0);
  *palette = {qRgb(0, 0, 0),       yellow,
              qRgb(0, 16, 64),     qRgb(0, 32, 120),
              qRgb(0, 48, 160),    qRgb(0, 64, 192),
              qRgb(16, 84, 224),   qRgb(40, 104, 240),
              qRgb(64, 128, 255),  qRgb(104, 152, 255),
              qRgb(144, 184, 255), qRgb(192, 216, 255),
              qRgb(255, 255, 255), qRgb(128, 128, 128),
              qRgb(192, 192, 192), qRgb(64, 64, 64)};

  // Drawn eight times larger and reduced by hand: a pixel belongs to the arrows when they cover
  // at least half of it, and then takes their own colour, never a blend with the yellow, which
  // is see-through and would leave a yellow fringe on the button.
  constexpr int kScale = 8;
  constexpr int kSize = 32;
  const float s = kSize * kScale;
  // The big canvas takes the same scale as the glyph, so eight of its pixels match one glyph pixel
  // at any scale: 512 against 64 at scale 2.
  QImage big = Canvas(QSize(kSize * kScale, kSize * kScale), scale, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::transparent);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(s / 2, s / 2);
  const float outerR = 13.0f * kScale;
  const float innerR = 8.2f * kScale;
  const float midR = (outerR + innerR) / 2;

  QPainterPath arrows;
  for (int k = 0; k < 2; ++k) {
    // Each arrow sweeps clockwise; angles are Qt's, counter-clockwise from three o'clock.
    const float start = k == 0 ? 168.0f : -12.0f;
    // From 168 degrees the first band ends at 50, and from -12 the second ends at -130. That
    // leaves 62 degrees before the next band begins, into which the head points.
    const float sweep = -118.0f;
    QPainterPath arc;
    arc.arcMoveTo(QRectF(c.x() - outerR, c.y() - outerR, 2 * outerR, 2 * outerR), start);
    arc.arcTo(QRectF(c.x() - outerR, c.y() - outerR, 2 * outerR, 2 * outerR), start, sweep);
    // The inner arc runs backwards from where the outer one ended; arcTo adds the straight edge
    // between them, and closing the path adds the other.
    arc.arcTo(QRectF(c.x() - innerR, c.y() - innerR, 2 * innerR, 2 * innerR), start + sweep, -sweep);
    arc.closeSubpath();
    const float end = float((start + sweep) * M_PI / 180.0);
    // Sine is negated because y grows downwards on the screen. At 50 degrees this gives about
    // (0.64, -0.77), up and to the right.
    const QPointF radial(std::cos(end), -std::sin(end));
    const QPointF tangent(std::sin(end), std::cos(end)); // clockwise direction on screen
    const QPointF base = c + radial * midR;
    // Half the band is 19.2 and the overhang 27.2, so the head reaches 46.4 to either side of the
    // band's middle.
    const float half = (outerR - innerR) / 2 + 3.4f * kScale;
    QPainterPath head;
    // The back edge is set 1 behind the band's end, so head and band overlap and unite into one
    // outline with no line drawn across the joint.
    head.addPolygon(QPolygonF({base + radial * half - tangent * 1.0f, base + tangent * (6.5f * kScale),
                               base - radial * half - tangent * 1.0f}));
    head.closeSubpath();
    arrows = arrows.united(arc.united(head));
  }
  QLinearGradient shade(QPointF(0, 0), QPointF(s, s));
  shade.setColorAt(0.0, QColor(150, 190, 255));
  shade.setColorAt(0.5, QColor(30, 100, 240));
  shade.setColorAt(1.0, QColor(0, 30, 110));
  p.setPen(QPen(QColor(0, 12, 48), 1.3 * kScale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(shade);
  p.drawPath(arrows);
  // A highlight along the upper edge of each band.
  p.setClipPath(arrows);
  p.setPen(QPen(QColor(230, 240, 255, 170), 1.2 * kScale));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree: this runs from 95 to 165 degrees.
  p.drawArc(QRectF(c.x() - outerR + 2.2 * kScale, c.y() - outerR + 2.2 * kScale, 2 * (outerR - 2.2 * kScale),
                   2 * (outerR - 2.2 * kScale)),
            95 * 16, 70 * 16);
  p.end();

  // Without yellow to choose from, an arrow pixel can't be matched to the see-through colour.
  QList<QRgb> arrowColours = *palette;
  arrowColours.removeAll(yellow);
  QImage glyph = Canvas(QSize(kSize, kSize), scale, QImage::Format_RGB32);
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      // Sums an 8 by 8 block of premultiplied pixels, so a barely covered pixel adds little
      // colour. Alpha reaches at most 64 * 255 = 16320.
      int a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kScale; ++dy) {
        const auto* line = reinterpret_cast<const QRgb*>(big.constScanLine(y * kScale + dy));
        for (int dx = 0; dx < kScale; ++dx) {
          const QRgb px = line[x * kScale + dx];
          a += qAlpha(px);
          r += qRed(px);
          g += qGreen(px);
          b += qBlue(px);
        }
      }
      // The limit is 8160, half of the full sum. It also keeps zero away from the divisions below.
      if (a < 255 * kScale * kScale / 2) {
        glyph.setPixel(x, y, yellow);
        continue;
      }
      // Dividing by the summed alpha restores the unblended colour: 40 opaque pixels of blue 240
      // give 9600 * 255 / 10200 = 240, however many empty ones share the block.
      const QRgb own = qRgb(std::min(255, r * 255 / a), std::min(255, g * 255 / a), std::min(255, b * 255 / a));
      QImage one(1, 1, QImage::Format_RGB32);
      one.setPixel(0, 0, own);
      glyph.setPixel(x, y, Quantized(one, arrowColours).pixel(0, 0));
    }
  }
  return glyph;
}

// Returns a strip of 11 cells side by side, the digits 0 to 9 and then a blank, reduced to the
// palette this sets. As in RollGlyph, the pointer must not be null.
QImage Digits(QList<QRgb>* palette, int scale) {
  *palette = {qRgb(0, 0, 0),   qRgb(0, 18, 0),  qRgb(0, 38, 0),    qRgb(0, 60, 0),     qRgb(0, 84, 0),
              qRgb(0, 108, 0), qRgb(0, 132, 0), qRgb(0, 156, 0),   qRgb(0, 180, 0),    qRgb(0, 204, 0),
              qRgb(0, 228, 0), qRgb(0, 255, 0), qRgb(96, 255, 96), qRgb(170, 255, 170)};
  // Both colours are palette entries themselves; the entries between them serve the antialiased
  // edges.
  const QColor lit(0, 255, 0);
  const QColor unlit(0, 38, 0);

  constexpr int kCellWidth = 14;
  constexpr int kCellHeight = 19;
  // Segment centre lines in a cell, and their thickness.
  const float left = 3.5f, right = 10.5f, top = 2.5f, middle = 9.5f, bottom = 16.5f, t = 2.6f, gap = 0.55f;
  // A flat hexagon with pointed ends. The gap holds the point off the corner it shares with a
  // vertical segment: the top one starts at x 4.05, while the upper left one starts at y 3.05.
  auto horizontal = [&](float y) {
    const float x0 = left + gap, x1 = right - gap, h = t / 2;
    return QPolygonF({QPointF(x0, y), QPointF(x0 + h, y - h), QPointF(x1 - h, y - h), QPointF(x1, y),
                      QPointF(x1 - h, y + h), QPointF(x0 + h, y + h)});
  };
  auto vertical = [&](float x, float y0, float y1) {
    // The ends are parameters passed by value, so shortening them leaves the shared layout numbers
    // alone: 2.5 to 9.5 becomes 3.05 to 8.95.
    y0 += gap;
    y1 -= gap;
    const float h = t / 2;
    return QPolygonF({QPointF(x, y0), QPointF(x + h, y0 + h), QPointF(x + h, y1 - h), QPointF(x, y1),
                      QPointF(x - h, y1 - h), QPointF(x - h, y0 + h)});
  };
  // Segments a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
  const QPolygonF segments[7] = {horizontal(top),    vertical(right, top, middle),   vertical(right, middle, bottom),
                                 horizontal(bottom), vertical(left, middle, bottom), vertical(left, top, middle),
                                 horizontal(middle)};
  // Bit s lights segments[s], counted from the right, so the leftmost digit is the middle bar.
  // 0b0000110 lights the two right-hand segments and shows a 1. The order must match the array
  // above.
  const int patterns[11] = {0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110, 0b1101101,
                            0b1111101, 0b0000111, 0b1111111, 0b1101111, 0b0000000};

  QImage strip = Canvas(QSize(kCellWidth * 11, kCellHeight), scale, QImage::Format_RGB32);
  strip.fill(Qt::black);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int cell = 0; cell < 11; ++cell) {
    p.save();
    p.translate(cell * kCellWidth, 0);
    for (int s = 0; s < 7; ++s) {
      // Segments that are off are still painted, in dark green, so the blank cell shows a faint 8
      // instead of plain black.
      p.setBrush((patterns[cell] >> s) & 1 ? lit : unlit);
      p.drawPolygon(segments[s]);
    }
    p.restore();
  }
  p.end();
  // Quantizing comes after painting has ended, so the blended edge colours are reduced to the
  // palette too.
  return Quantized(strip, *palette);
}

} // namespace picgen

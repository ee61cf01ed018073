// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen/Drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace picgen {

namespace {

// Draws the splash picture, the card with its mask, and the strip of credits. Splash works from
// back to front: night sky, a separately faded layer of board and checkers, dice, lamplight, then
// lettering. Card first decides which pixels lie inside its outline, derives each one's distance
// to the outside, colours the paper by that distance, paints the fittings over it and finally
// restores the outline from the mask. Credits stacks equal frames, sharing GlowText and Ornament
// with Splash. Those helpers leave their pen, and Ornament its brush, set on the caller's painter,
// so later drawing has to choose its own.
const QColor kGoldLight(255, 230, 150);
const QColor kGold(232, 182, 72);
const QColor kGoldDark(150, 96, 24);

// Draws text in gold with a soft warm glow behind it.
void GlowText(QPainter& p, const QRectF& box, const QFont& font, const QString& text, int flags, float glow) {
  // The glow is worked out in the picture's own pixels, so at scale 2 it is as soft as at 1.
  const int scale = int(p.device()->devicePixelRatio());
  // Room for the blur to run out: three box passes of radius 4 * scale spread at most 12 * scale
  // pixels, and the rest allows for letters that overhang the box.
  const int margin = 24 * scale;
  const QRect area = p.deviceTransform().mapRect(box).toAlignedRect().adjusted(-margin, -margin, margin, margin);
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    // This painter lives in its own block so that it has finished with the layer before Blur
    // changes the pixels.
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    q.translate(-area.topLeft());
    // The true argument combines this with the shift above instead of replacing it: a point first
    // goes through the caller's transform into device pixels, then moves so that the area's corner
    // becomes the layer's origin.
    q.setTransform(p.deviceTransform(), true);
    q.setFont(font);
    q.setPen(QColor(255, 150, 30, int(255 * glow)));
    q.drawText(box, flags, text);
  }
  Blur(layer, 4 * scale);
  // Set only now, because the transform used above already contained the scale; setting it earlier
  // would have applied the scale twice. From here one layer pixel covers one device pixel of the
  // target.
  layer.setDevicePixelRatio(scale);
  p.save();
  p.resetTransform();
  // With the transform reset, positions are logical again, hence the division. For a box at (0,
  // 112) at scale 2, the area starts at device pixel (-48, 176), which is (-24, 88) here.
  p.drawImage(QPointF(area.topLeft()) / scale, layer);
  p.restore();

  const QFontMetricsF metrics(font);
  const QRectF bounds = metrics.boundingRect(box, flags, text);
  // The gradient spans the height of the capitals, from their top down to the baseline of the
  // first line, so the dark band falls across the letters whatever the font size.
  QLinearGradient gold(0, bounds.top() + metrics.ascent() - metrics.capHeight(), 0, bounds.top() + metrics.ascent());
  gold.setColorAt(0.0, kGoldLight);
  gold.setColorAt(0.45, kGold);
  gold.setColorAt(0.6, kGoldDark);
  gold.setColorAt(1.0, kGold);
  p.setFont(font);
  // A dark copy one pixel down and right goes first; the gold then covers all but a thin rim of
  // it, which lifts the letters off the background.
  p.setPen(QColor(40, 20, 0, 200));
  p.drawText(box.translated(1, 1), flags, text);
  // Text is coloured by the pen, so the gradient has to be passed as the pen's brush.
  p.setPen(QPen(QBrush(gold), 1.0));
  p.drawText(box, flags, text);
}

// Hinting is off because it would fit the outlines to the pixel grid differently at each scale,
// and the two sizes would no longer be the same drawing. A spacing of 0 leaves the font's own.
QFont MakeFont(const QString& family, int pixelSize, int spacing = 0) {
  QFont f(family);
  f.setPixelSize(pixelSize);
  f.setHintingPreference(QFont::PreferNoHinting);
  if (spacing) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

// A thin gold rule with a small diamond in its middle.
void Ornament(QPainter& p, QPointF centre, float halfWidth) {
  QLinearGradient fade(centre.x() - halfWidth, 0, centre.x() + halfWidth, 0);
  fade.setColorAt(0, QColor(232, 182, 72, 0));
  fade.setColorAt(0.5, QColor(232, 182, 72, 220));
  fade.setColorAt(1, QColor(232, 182, 72, 0));
  p.setPen(QPen(QBrush(fade), 1.0));
  // Each half of the rule stops 7 from the centre while the diamond reaches only 4, leaving a gap
  // of 3 on both sides.
  p.drawLine(QPointF(centre.x() - halfWidth, centre.y()), QPointF(centre.x() - 7, centre.y()));
  p.drawLine(QPointF(centre.x() + 7, centre.y()), QPointF(centre.x() + halfWidth, centre.y()));
  p.setPen(QPen(kGoldDark, 0.8));
  p.setBrush(kGold);
  p.drawPolygon(
      QPolygonF({centre + QPointF(0, -4), centre + QPointF(4, 0), centre + QPointF(0, 4), centre + QPointF(-4, 0)}));
}

// One die in a three-quarter view: top face, front face and right face, each a quad on screen.
void Die(QPainter& p, QPointF frontTopLeft, float size, int topValue, int frontValue, int sideValue) {
  // The receding edges run right and up; for a die of size 46 the offset is about (19.3, -13.8).
  // The top and side faces are built from it, so they always share their edges with the front.
  const QPointF depth(size * 0.42f, -size * 0.3f);
  const QPointF a = frontTopLeft, b = a + QPointF(size, 0), c = b + QPointF(0, size), d = a + QPointF(0, size);
  const QPolygonF front({a, b, c, d});
  // Corners go clockwise from the face's own top left, the order in which squareToQuad assigns the
  // corners of the unit square. Another order would turn or mirror the pips.
  const QPolygonF top({a + depth, b + depth, b, a});
  const QPolygonF side({b, b + depth, c + depth, c});

  // Soft shadow on the board.
  QRadialGradient shadow(c + QPointF(size * 0.1, size * 0.02), size * 1.0);
  shadow.setColorAt(0, QColor(0, 0, 0, 150));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawEllipse(QRectF(d.x() - size * 0.15, d.y() - size * 0.2, size * 1.9, size * 0.45));

  auto face = [&](const QPolygonF& quad, const QColor& colour, int value, float pipShade) {
    QTransform t;
    QTransform::squareToQuad(quad, t);
    p.save();
    // From here the face is drawn in a unit square, so pen widths, corner radii and pip positions
    // are fractions of a side: a pen of 0.015 is about 0.7 pixels on a die of size 46.
    p.setTransform(t, true);
    QLinearGradient g(0, 0, 1, 1);
    g.setColorAt(0, colour.lighter(108));
    g.setColorAt(1, colour.darker(112));
    p.setPen(QPen(colour.darker(170), 0.015));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 1, 1), 0.14, 0.14);
    // Indexed by the face value, which must lie in 0..6. Shorter rows are padded with zeros, but
    // the loop reads only as many pairs as the value says.
    static const float pips[7][6][2] = {
        {},
        {{0.5f, 0.5f}},
        {{0.27f, 0.27f}, {0.73f, 0.73f}},
        {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}},
        {{0.27f, 0.27f}, {0.73f, 0.27f}, {0.27f, 0.73f}, {0.73f, 0.73f}},
        {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {{0.27f, 0.22f}, {0.73f, 0.22f}, {0.27f, 0.5f}, {0.73f, 0.5f}, {0.27f, 0.78f}, {0.73f, 0.78f}},
    };
    for (int i = 0; i < value; ++i) {
      const QPointF centre(pips[value][i][0], pips[value][i][1]);
      // The gradient's centre sits slightly off the pip's, and its radius slightly exceeds the
      // drawn one, so the dark middle looks hollowed out. The shade factor dims only the red, for
      // faces turned from the light.
      QRadialGradient pip(centre + QPointF(0.02, 0.02), 0.09);
      pip.setColorAt(0, QColor(int(20 * pipShade), 10, 10));
      pip.setColorAt(1, QColor(int(120 * pipShade), 20, 20));
      p.setPen(Qt::NoPen);
      p.setBrush(pip);
      p.drawEllipse(centre, 0.085, 0.085);
    }
    p.restore();
  };
  // The top is the brightest and the right side the darkest, which is what makes three flat quads
  // read as a lit cube.
  face(top, QColor(250, 244, 226), topValue, 1.0f);
  face(front, QColor(226, 216, 190), frontValue, 0.9f);
  face(side, QColor(176, 164, 136), sideValue, 0.7f);
}

// A checker seen at an angle: a short cylinder whose top face is the flat picture.
void TiltedChecker(QPainter& p, QPointF centre, float width, float squash, const QImage& face, const QColor& edge) {
  // A squash of 1 would be a view from straight above; smaller values flatten the ellipse. The
  // rim's thickness depends on the width alone.
  const float height = width * squash;
  const float thick = width * 0.16f;
  QLinearGradient side(centre.x() - width / 2, 0, centre.x() + width / 2, 0);
  side.setColorAt(0, Scaled(edge, 0.45f));
  side.setColorAt(0.35, edge);
  side.setColorAt(1, Scaled(edge, 0.35f));
  QPainterPath wall;
  wall.addEllipse(QRectF(centre.x() - width / 2, centre.y() - height / 2 + thick, width, height));
  wall.addRect(QRectF(centre.x() - width / 2, centre.y(), width, thick));
  p.setPen(Qt::NoPen);
  p.setBrush(side);
  // Simplifying merges the ellipse and the rectangle into one outline. The default odd-even fill
  // would otherwise leave a hole where the two overlap.
  p.drawPath(wall.simplified());

  // The face picture has white corners; cut them away with an elliptic clip.
  QPainterPath clip;
  clip.addEllipse(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height));
  p.save();
  p.setClipPath(clip);
  // Drawn one unit larger than the clip on every side, so that the picture's outermost edge falls
  // outside the ellipse.
  p.drawImage(QRectF(centre.x() - width / 2 - 1, centre.y() - height / 2 - 1, width + 2, height + 2), face);
  p.restore();
}

} // namespace

QImage Splash(const QImage& board, const QImage& blue, const QImage& orange, int scale) {
  constexpr int kWidth = 500;
  constexpr int kHeight = 450;
  QImage splash = Canvas(QSize(kWidth, kHeight), scale, QImage::Format_RGB32);
  const QRect area(0, 0, kWidth, kHeight);
  QPainter p(&splash);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  QRadialGradient night(QPointF(kWidth * 0.5, kHeight * 0.45), kWidth * 0.75);
  night.setColorAt(0, QColor(26, 22, 30));
  night.setColorAt(1, QColor(4, 3, 6));
  p.fillRect(area, night);
  for (int y = 0; y < splash.height(); y += 1)
    for (int x = 0; x < splash.width(); x += 1) {
      // The same stars at every scale.
      const float n = Speckle(x / scale, y / scale, 303);
      // The noise runs from -1 to 1, so about one pixel in 400 passes and becomes a star. Its
      // brightness follows the excess, up to a blend of 0.005 * 90 = 0.45.
      if (n > 0.995f)
        splash.setPixel(x, y, Mix(QColor(splash.pixel(x, y)), QColor(140, 120, 90), (n - 0.995f) * 90).rgb());
    }

  // A corner of the board in perspective, its far edge fading into the dark.
  const QRectF corner(0, 360, 520, 420);
  // The far edge is 400 wide and the near one 700, reaching beyond both sides and the bottom of
  // the picture so that no near border shows.
  const QPolygonF onScreen({QPointF(70, 250), QPointF(470, 250), QPointF(600, 470), QPointF(-100, 470)});
  QTransform perspective;
  // Listed in the same order as the screen corners, from top left clockwise, because quadToQuad
  // pairs them by position.
  const QPolygonF source({corner.topLeft(), corner.topRight(), corner.bottomRight(), corner.bottomLeft()});
  QTransform::quadToQuad(source, onScreen, perspective);
  {
    // Board and checkers get a layer of their own because the fades below erase whatever they
    // cover; on the splash itself they would erase the night sky too.
    QImage layer = Canvas(area.size(), scale, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    q.setTransform(perspective);
    // The target is in logical units, but the source rectangle is in the board's real pixels, so
    // it is multiplied by the scale: at 2 it is (0, 720, 1040, 840). A board made at another scale
    // would show the wrong part.
    q.drawImage(corner, board, QRectF(corner.topLeft() * scale, corner.size() * scale));
    // The checkers are drawn upright in screen coordinates; only their positions and widths go
    // through the perspective.
    q.resetTransform();
    // The checkers stand on the points of the corner.
    auto place = [&](QPointF onBoard, const QImage& face, const QColor& edge, float size) {
      const QPointF at = perspective.map(onBoard);
      // Mapping a second point one checker's width to the right gives the size on screen: 58 units
      // become about 45 at the far edge and 78 at the near one.
      const QPointF further = perspective.map(onBoard + QPointF(size, 0));
      const float width = float(QLineF(at, further).length());
      // The view steepens towards the viewer: 0.38 at the far edge, y 250, rising to 0.70 at y
      // 470.
      const float squash = 0.38f + 0.32f * float((at.y() - 250) / 220);
      TiltedChecker(q, at, width, squash, face, edge);
    };
    struct Placed {
      QPointF at;
      bool blue;
    };
    std::vector<Placed> checkers;
    // The step equals the checker's size, so neighbours in a column just touch; the orange columns
    // do the same with 56.
    for (int i = 0; i < 4; ++i) checkers.push_back({QPointF(77, 735 - 58 * i), true});
    for (int i = 0; i < 2; ++i) checkers.push_back({QPointF(152, 735 - 58 * i), true});
    for (int i = 0; i < 3; ++i) checkers.push_back({QPointF(415, 735 - 56 * i), false});
    checkers.push_back({QPointF(340, 600), false});
    // Far checkers first, so the nearer ones cover them.
    std::stable_sort(checkers.begin(), checkers.end(),
                     [](const Placed& a, const Placed& b) { return a.at.y() < b.at.y(); });
    for (const Placed& c : checkers) {
      if (c.blue)
        place(c.at, blue, QColor(30, 70, 170), 58);
      else
        place(c.at, orange, QColor(200, 100, 20), 56);
    }
    // In this mode the layer keeps its colours and is multiplied by the alpha of what is painted,
    // so only the alpha of the gradients below counts. The two fills multiply together.
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 250, 0, 330);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 255));
    q.fillRect(area, fade);
    QLinearGradient sides(0, 0, kWidth, 0);
    sides.setColorAt(0, QColor(0, 0, 0, 90));
    sides.setColorAt(0.15, QColor(0, 0, 0, 255));
    sides.setColorAt(0.85, QColor(0, 0, 0, 255));
    sides.setColorAt(1, QColor(0, 0, 0, 90));
    q.fillRect(area, sides);
    // The painter has to finish before its layer is drawn into the splash.
    q.end();
    p.drawImage(0, 0, layer);
  }

  // No two visible values on a die add up to seven, because such faces lie opposite each other on
  // a real die and cannot be seen together.
  Die(p, QPointF(196, 362), 46, 6, 3, 5);
  Die(p, QPointF(268, 378), 46, 5, 4, 1);

  // A warm pool of light on the board, as from a lamp above the table.
  QRadialGradient lamp(QPointF(250, 380), 230);
  // Painted after the dice, so that it warms them along with the board, and before the title,
  // whose gold it leaves alone.
  lamp.setColorAt(0, QColor(255, 200, 120, 36));
  lamp.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(QRect(0, 240, kWidth, kHeight - 240), lamp);

  // The title sits below the area where the program writes the author's name.
  const Fonts& fonts = LoadFonts();
  GlowText(p, QRectF(0, 112, kWidth, 100), MakeFont(fonts.display, 92, 6), QStringLiteral("НАРДЫ"),
           Qt::AlignHCenter | Qt::AlignTop, 0.75f);
  Ornament(p, QPointF(kWidth / 2.0, 222), 150);
  GlowText(p, QRectF(0, 228, kWidth, 24), MakeFont(fonts.sans, 15, 5), QStringLiteral("ИГРА ДЛЯ ДВОИХ"),
           Qt::AlignHCenter | Qt::AlignTop, 0.45f);

  // A small emblem at the top left, clear of the author's box on the right.
  p.setPen(QPen(QColor(232, 182, 72, 150), 1.0));
  // Ornament left its gold brush on this painter; without this line the circles would come out
  // filled.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(46, 62), 22, 22);
  p.drawEllipse(QPointF(46, 62), 18, 18);
  GlowText(p, QRectF(24, 44, 44, 36), MakeFont(fonts.display, 26), QStringLiteral("Н"), Qt::AlignCenter, 0.3f);

  p.end();
  return splash;
}

// The mask pointer must be valid; the picture it points to is replaced.
QImage Card(QImage* mask, int scale) {
  constexpr int kWidth = 385;
  constexpr int kHeight = 250;
  constexpr int kLeft = 8, kRight = 382, kTipY = 1, kBodyTop = 51, kBodyBottom = 229, kBottom = 239;
  // The horizontal centres of the eight teeth; both the outline and the studs are placed from
  // them.
  const float tips[8] = {39, 83, 128, 173, 218, 263, 308, 352};

  // The outline decides, pixel by pixel, what belongs to the card; the same test gives the
  // window its shape, so it is computed exactly rather than taken from antialiased drawing.
  // x and y are device pixels; the test is made at their centres in the card's own coordinates,
  // so at scale 2 the slopes of the teeth come out in steps of half a pixel.
  auto inside = [&](int x, int y) {
    // At scale 2, device pixel 15 has its centre at 7.75, outside the left edge at 8, and pixel 16
    // at 8.25, inside.
    const float xc = (float(x) + 0.5f) / float(scale);
    const float yc = (float(y) + 0.5f) / float(scale);
    // The bands are chosen by whole logical row, so they start at the same height at every scale,
    // while the slopes use the exact centre.
    y = int(std::floor(yc));
    if (y >= kBodyTop && y < kBottom) {
      float inset = 0;
      if (y >= kBodyBottom) {
        const float f = (yc - kBodyBottom) / float(kBottom - kBodyBottom);
        // The lower corners round off gently: the side moves in with the square of the depth, by
        // about 2 in the last row at scale 1.
        inset = 2.2f * f * f;
      }
      return xc >= kLeft + inset && xc <= kRight - inset;
    }
    if (y < kTipY || y >= kBodyTop) return false;
    const float down = (yc - kTipY) / float(kBodyTop - kTipY);
    for (int i = 0; i < 8; ++i) {
      // Neighbouring teeth meet halfway between their tips, and the outer two run down to the
      // card's sides.
      const float valleyLeft = i == 0 ? float(kLeft) : (tips[i - 1] + tips[i]) / 2;
      const float valleyRight = i == 7 ? float(kRight) : (tips[i] + tips[i + 1]) / 2;
      // A tooth is 2 wide at its tip and widens evenly to the valleys at its base. For the tip at
      // 83 the valleys are 61 and 105.5, so halfway down it covers 71.5 to 94.75.
      const float from = tips[i] - 1.0f - down * (tips[i] - 1.0f - valleyLeft);
      const float to = tips[i] + 1.0f + down * (valleyRight - tips[i] - 1.0f);
      if (xc >= from && xc <= to) return true;
    }
    return false;
  };

  *mask = Canvas(QSize(kWidth, kHeight), scale, QImage::Format_RGB32);
  const int width = kWidth * scale;
  const int height = kHeight * scale;
  std::vector<float> distance(size_t(width * height), 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool in = inside(x, y);
      mask->setPixel(x, y, in ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      // Inside pixels start far above any real distance, so that the passes below can only lower
      // them.
      distance[size_t(y * width + x)] = in ? 1e6f : 0.0f;
    }
  // Chamfer distance to the outside, for the edge line and the inner border.
  auto at = [&](int x, int y) -> float& { return distance[size_t(y * width + x)]; };
  // The first pass carries distances from the left and above, the second from the right and below;
  // both are needed for a pixel to learn of an edge in any direction. Straight steps cost 1 and
  // diagonal ones 1.414, in device pixels.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float& d = at(x, y);
      if (x > 0) d = std::min(d, at(x - 1, y) + 1);
      if (y > 0) d = std::min(d, at(x, y - 1) + 1);
      if (x > 0 && y > 0) d = std::min(d, at(x - 1, y - 1) + 1.414f);
      if (x + 1 < width && y > 0) d = std::min(d, at(x + 1, y - 1) + 1.414f);
    }
  for (int y = height - 1; y >= 0; --y)
    for (int x = width - 1; x >= 0; --x) {
      float& d = at(x, y);
      if (x + 1 < width) d = std::min(d, at(x + 1, y) + 1);
      if (y + 1 < height) d = std::min(d, at(x, y + 1) + 1);
      if (x + 1 < width && y + 1 < height) d = std::min(d, at(x + 1, y + 1) + 1.414f);
      if (x > 0 && y + 1 < height) d = std::min(d, at(x - 1, y + 1) + 1.414f);
    }

  QImage card = Canvas(QSize(kWidth, kHeight), scale, QImage::Format_RGB32);
  const QColor paperTop(248, 239, 214);
  const QColor paperBottom(232, 216, 180);
  const QColor edge(122, 92, 52);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(card.scanLine(y));
    const float fy = Logical(y, scale);
    for (int x = 0; x < width; ++x) {
      // The distance in the card's own pixels, measured to the middle of a device pixel.
      const float d = (at(x, y) + 0.5f * float(scale - 1)) / float(scale);
      if (at(x, y) <= 0) {
        line[x] = qRgb(255, 255, 255);
        continue;
      }
      const float fx = Logical(x, scale);
      const float cloud = Fbm(fx * 0.03f, fy * 0.03f, 4, 501) - 0.5f;
      // The noise changes faster across than down, which gives short upright fibres.
      const float fibre = Noise(fx * 0.9f, fy * 0.25f, 503) - 0.5f;
      // The paper darkens from top to bottom, and the cloud noise shifts that blend by up to a
      // quarter either way, so no even gradient shows.
      QColor c = Mix(paperTop, paperBottom, fy / kHeight + 0.5f * cloud);
      c = Scaled(c, 1.0f + 0.03f * fibre + 0.012f * Speckle(x, y, 507));
      // Darker towards the edge, as old paper is.
      c = Mix(c, QColor(214, 186, 136), std::clamp(1.0f - (d - 1.0f) / 9.0f, 0.0f, 1.0f) * 0.55f);
      // The lines come after the shading so that it does not tint them. Straight in from a side, d
      // is 1, 2, 3 at scale 1 and 0.75, 1.25, 1.75 at scale 2, so the edge takes one pixel or two:
      // the same logical width.
      if (d < 1.5f)
        c = edge;
      else if (d < 2.5f)
        c = Mix(edge, c, 0.55f);
      else if (d >= 6.0f && d < 7.0f)
        c = Mix(c, edge, 0.38f);
      else if (d >= 7.0f && d < 8.0f)
        c = Mix(c, Qt::white, 0.45f);
      line[x] = c.rgb();
    }
  }

  QPainter p(&card);
  p.setRenderHint(QPainter::Antialiasing);

  // Engraved grooves around the credits panel and the author's strip: dark above, light below.
  auto groove = [&](const QRectF& r, float radius) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 90, 50, 170), 1.0));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(255, 252, 240, 200), 1.0));
    p.drawRoundedRect(r.translated(1, 1), radius, radius);
  };
  // The half coordinates centre a one-unit pen on a row of pixels; on whole numbers antialiasing
  // would smear it over two.
  groove(QRectF(70.5, 55.5, 259, 129), 4);
  groove(QRectF(78.5, 189.5, 237, 25), 3);
  // Shallow sockets for the round buttons.
  for (const QRectF& button : {QRectF(25, 195, 41, 31), QRectF(330, 195, 41, 31)}) {
    const QRectF socket = button.adjusted(-3.5, -3.5, 3.5, 3.5);
    QLinearGradient g(socket.topLeft(), socket.bottomRight());
    // Dark at the upper left and light at the lower right, the reverse of a raised object, so the
    // socket looks sunken.
    g.setColorAt(0, QColor(110, 80, 40, 120));
    g.setColorAt(1, QColor(255, 250, 235, 160));
    p.setPen(QPen(QBrush(g), 2.0));
    p.setBrush(QColor(150, 120, 80, 40));
    p.drawEllipse(socket);
  }
  // A small brass stud in every tooth.
  for (float tip : tips) {
    const QPointF centre(tip + 0.5, 33);
    // The highlight sits up and left of the centre, which makes the stud look raised.
    QRadialGradient stud(centre - QPointF(1, 1), 4);
    stud.setColorAt(0, QColor(255, 236, 170));
    stud.setColorAt(0.6, QColor(196, 150, 64));
    stud.setColorAt(1, QColor(110, 74, 24));
    p.setPen(QPen(QColor(90, 60, 20), 0.8));
    p.setBrush(stud);
    p.drawEllipse(centre, 3.2, 3.2);
  }
  // Ended before the pixels are read and changed directly below.
  p.end();

  // Nothing inside the card may come out pure white: that is the colour of the surroundings.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The mask has the last word: antialiased strokes that strayed over the outline are wiped
      // back to white, so card and mask agree pixel for pixel.
      const bool in = qRed(mask->pixel(x, y)) == 0;
      if (!in)
        card.setPixel(x, y, qRgb(255, 255, 255));
      else if ((card.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
        card.setPixel(x, y, qRgb(254, 254, 250));
    }
  return card;
}

QImage Credits(int scale) {
  constexpr int kWidth = 250;
  constexpr int kFrame = 120;
  struct Frame {
    QString big;
    QString small;
  };
  const Frame frames[5] = {
      {QStringLiteral("НАРДЫ"), QStringLiteral("для двоих")},
      {QStringLiteral("Программа"), QStringLiteral("Кварнедил")},
      {QStringLiteral("Графика"), QStringLiteral("Кварнедил")},
      {QStringLiteral("Спасибо"), QStringLiteral("за игру")},
      {QStringLiteral("Tabula"), QStringLiteral("удачной игры!")},
  };
  const Fonts& fonts = LoadFonts();
  QImage strip = Canvas(QSize(kWidth, kFrame * 5), scale, QImage::Format_RGB32);
  // A new canvas has undefined contents, and the glow and the gold blend with what lies beneath
  // them.
  strip.fill(Qt::black);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 5; ++i) {
    const float top = float(i * kFrame);
    const int bigSize = i == 0 ? 46 : 36;
    GlowText(p, QRectF(0, top + 14, kWidth, 62), MakeFont(fonts.display, bigSize, i == 0 ? 4 : 1), frames[i].big,
             Qt::AlignHCenter | Qt::AlignVCenter, 0.8f);
    Ornament(p, QPointF(kWidth / 2.0, top + 80), 80);
    GlowText(p, QRectF(0, top + 86, kWidth, 26), MakeFont(fonts.sans, 18, 2), frames[i].small,
             Qt::AlignHCenter | Qt::AlignVCenter, 0.5f);
  }
  p.end();
  return strip;
}

} // namespace picgen

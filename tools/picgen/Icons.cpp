// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen/Icons.h"

#include "picgen/Drawing.h"
#include "picgen/Output.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace picgen {

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The game's checker is drawn for a 64-pixel square: its rim and ring are fixed widths. Smaller
// icons shrink that drawing, so the ring still reads; larger ones draw the checker at twice their
// size and halve it, which smooths the outline.
constexpr int kArtSize = 64;

struct Disc {
  QColor light, base, dark;
  float left, top; // as fractions of the icon's side
};

const Disc kDiscs[] = {
    {QColor(255, 206, 120), QColor(236, 120, 20), QColor(140, 54, 4), 0.30f, 0.04f},
    {QColor(120, 170, 255), QColor(28, 78, 200), QColor(8, 28, 96), 0.04f, 0.30f},
};
constexpr float kDiscSide = 0.66f;

// The checker picture marks its surroundings with pure white; an icon needs them see-through.
QImage SeeThrough(const QImage& checker) {
  QImage out = checker.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = qRgba(0, 0, 0, 0);
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The toolkit's smooth scaling and blending take different paths on different processors, and
// their last bits differ between them; the icons are committed, so they are worked out here in
// plain arithmetic that gives the same bytes on every machine.

// Each pixel of the smaller square is the average of the part of the larger one it covers.
QImage Shrunk(const QImage& art, int side) {
  const QImage in = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  const double step = double(in.width()) / side;
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < side; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int sy = int(y * step); sy < in.height() && sy < (y + 1) * step; ++sy) {
        const double h = std::min<double>(sy + 1, (y + 1) * step) - std::max<double>(sy, y * step);
        const auto* from = reinterpret_cast<const QRgb*>(in.constScanLine(sy));
        for (int sx = int(x * step); sx < in.width() && sx < (x + 1) * step; ++sx) {
          const double w = (std::min<double>(sx + 1, (x + 1) * step) - std::max<double>(sx, x * step)) * h;
          const QRgb p = from[sx];
          sum[0] += qAlpha(p) * w;
          sum[1] += qRed(p) * w;
          sum[2] += qGreen(p) * w;
          sum[3] += qBlue(p) * w;
        }
      }
      const double area = step * step;
      auto channel = [&](int i) { return std::clamp(int(std::lround(sum[i] / area)), 0, 255); };
      const int a = channel(0);
      line[x] = qRgba(std::min(channel(1), a), std::min(channel(2), a), std::min(channel(3), a), a);
    }
  }
  return out;
}

// Lays a premultiplied picture over another at a place, source over destination.
void LayOver(QImage& under, const QImage& over, QPoint at) {
  for (int y = 0; y < over.height(); ++y) {
    const int ty = at.y() + y;
    if (ty < 0 || ty >= under.height()) continue;
    const auto* from = reinterpret_cast<const QRgb*>(over.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(under.scanLine(ty));
    for (int x = 0; x < over.width(); ++x) {
      const int tx = at.x() + x;
      if (tx < 0 || tx >= under.width()) continue;
      const QRgb s = from[x], d = to[tx];
      const int keep = 255 - qAlpha(s);
      auto mix = [keep](int sc, int dc) { return sc + (dc * keep + 127) / 255; };
      to[tx] =
          qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), mix(qAlpha(s), qAlpha(d)));
    }
  }
}

QImage DiscPicture(const Disc& disc, int side) {
  const int drawn = side < kArtSize ? kArtSize : side * 2;
  const QImage art = SeeThrough(Checker(QSize(drawn, drawn), disc.light, disc.base, disc.dark, 1));
  return Shrunk(art, side);
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString Hex(const QColor& c) { return c.name(QColor::HexRgb); }

} // namespace

QImage Icon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  const int side = qRound(size * kDiscSide);
  for (const Disc& disc : kDiscs)
    LayOver(icon, DiscPicture(disc, side), QPoint(qRound(size * disc.left), qRound(size * disc.top)));
  return icon.convertToFormat(QImage::Format_ARGB32);
}

QByteArray IconSvg() {
  // The same two checkers on a 64-unit square, with the gradients of the checker picture.
  constexpr float unit = 64;
  QString svg =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
                     "  <defs>\n");
  QString body;
  int index = 0;
  for (const Disc& disc : kDiscs) {
    const float d = unit * kDiscSide;
    const float x = unit * disc.left;
    const float y = unit * disc.top;
    const float cx = x + d / 2;
    const float cy = y + d / 2;
    const float r = d / 2 - 0.5f;
    const QString id = QString::number(index++);
    svg +=
        QStringLiteral("    <linearGradient id=\"rim%1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
                       "      <stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"0.45\" stop-color=\"%3\"/>"
                       "<stop offset=\"1\" stop-color=\"%4\"/>\n"
                       "    </linearGradient>\n"
                       "    <radialGradient id=\"face%1\" cx=\"0.56\" cy=\"0.58\" r=\"0.55\" fx=\"0.4\" fy=\"0.4\">\n"
                       "      <stop offset=\"0\" stop-color=\"%5\"/><stop offset=\"0.7\" stop-color=\"%3\"/>"
                       "<stop offset=\"1\" stop-color=\"%6\"/>\n"
                       "    </radialGradient>\n")
            .arg(id, Hex(Mix(disc.light, Qt::white, 0.25f)), Hex(disc.base), Hex(Scaled(disc.dark, 0.7f)),
                 Hex(Mix(disc.base, disc.light, 0.55f)), Hex(disc.dark));
    auto num = [](float v) { return QString::number(v, 'f', 2); };
    body += QStringLiteral(
                "  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#rim%4)\" stroke=\"%5\" stroke-width=\"0.7\"/>\n"
                "  <circle cx=\"%1\" cy=\"%2\" r=\"%6\" fill=\"url(#face%4)\"/>\n"
                "  <circle cx=\"%1\" cy=\"%2\" r=\"%7\" fill=\"none\" stroke=\"%8\" stroke-width=\"0.9\"/>\n"
                "  <ellipse cx=\"%9\" cy=\"%10\" rx=\"%11\" ry=\"%12\" fill=\"url(#gloss)\"/>\n")
                .arg(num(cx), num(cy), num(r), id, Hex(Scaled(disc.dark, 0.5f)), num(r * 0.88f), num(r * 0.66f),
                     Hex(Scaled(disc.dark, 0.75f)))
                .arg(num(x + d * 0.41f), num(y + d * 0.26f), num(d * 0.24f), num(d * 0.16f));
  }
  svg += QStringLiteral("    <radialGradient id=\"gloss\">\n"
                        "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.75\"/>"
                        "<stop offset=\"0.5\" stop-color=\"#ffffff\" stop-opacity=\"0.27\"/>"
                        "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
                        "    </radialGradient>\n"
                        "  </defs>\n");
  svg += body;
  svg += QStringLiteral("</svg>\n");
  return svg.toUtf8();
}

bool WriteIcons(const QString& dir, const QString& name) {
  bool ok = true;
  for (int size : kSizes) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
    ok &= WriteFile(QStringLiteral("%1/%2.png").arg(folder, name), Png(Icon(size)));
  }
  ok &= WriteFile(QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(dir, name), IconSvg());
  return ok;
}

} // namespace picgen

#include "picgen/Icons.h"

#include "picgen/Drawing.h"
#include "picgen/Output.h"

#include <QBuffer>
#include <QPainter>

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

QImage DiscPicture(const Disc& disc, int side) {
  const int drawn = side < kArtSize ? kArtSize : side * 2;
  const QImage art = SeeThrough(Checker(QSize(drawn, drawn), disc.light, disc.base, disc.dark, 1));
  return art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
  QPainter p(&icon);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const int side = qRound(size * kDiscSide);
  for (const Disc& disc : kDiscs)
    p.drawImage(QPoint(qRound(size * disc.left), qRound(size * disc.top)), DiscPicture(disc, side));
  p.end();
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

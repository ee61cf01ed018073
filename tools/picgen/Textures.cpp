// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen/Drawing.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace picgen {

namespace {

// Supplies the noise, colour arithmetic, fonts and pixel filters from which the pictures are
// built. One integer hash feeds all the noise: Lattice scales it to a fraction, Noise blends four
// lattice values, Fbm sums octaves of Noise, and Wood combines these with Speckle into a plank
// pattern coloured through Mix and Scaled. Only the fonts are kept between calls; the rest depends
// on its arguments alone. The hash works in unsigned 32-bit numbers, where overflow wraps by
// definition and negative coordinates convert predictably.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Only 24 bits are used because a float holds them exactly; both 0 and 1 can occur.
float Lattice(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

float Fade(float t) { return t * t * (3.0f - 2.0f * t); }

// A font that cannot be loaded has no families, so the program stops here instead of drawing with
// a substitute.
QString Family(const QString& path) {
  const int id = QFontDatabase::addApplicationFont(path);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) qFatal("picgen: cannot load the font %s", qPrintable(path));
  return families.front();
}

} // namespace

const Fonts& LoadFonts() {
  static const Fonts fonts = [] {
    Fonts f;
    const QString program = QStringLiteral(TABULA_ASSETS_DIR "/fonts/");
    // The title face is drawn into the pictures only; the program itself never needs it.
    const QString pictures = QStringLiteral(TABULA_PICGEN_FONTS_DIR "/");
    f.sans = Family(program + QStringLiteral("LiberationSans-Regular.ttf"));
    f.sansBold = Family(program + QStringLiteral("LiberationSans-Bold.ttf"));
    f.mono = Family(program + QStringLiteral("LiberationMono-Bold.ttf"));
    f.display = Family(pictures + QStringLiteral("OldStandard-Bold.ttf"));
    return f;
  }();
  return fonts;
}

float Noise(float x, float y, uint32_t seed) {
  // Rounds down rather than towards zero: -0.5 belongs to cell -1 with fraction 0.5, which keeps
  // the fraction within 0..1.
  const int ix = int(std::floor(x));
  const int iy = int(std::floor(y));
  const float fx = Fade(x - float(ix));
  const float fy = Fade(y - float(iy));
  const float top = Lattice(ix, iy, seed) * (1 - fx) + Lattice(ix + 1, iy, seed) * fx;
  const float bottom = Lattice(ix, iy + 1, seed) * (1 - fx) + Lattice(ix + 1, iy + 1, seed) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Needs at least one octave, since the sum is divided by the total amplitude. That division keeps
// the result in 0..1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875.
float Fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0;
  float amplitude = 0.5f;
  float total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x, y, seed + uint32_t(i) * 101u);
    total += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

float Speckle(int x, int y, uint32_t seed) { return Lattice(x, y, seed ^ 0x9e3779b9u) * 2.0f - 1.0f; }

QColor Mix(const QColor& a, const QColor& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return QColor::fromRgbF(float(a.redF()) + (float(b.redF()) - float(a.redF())) * t,
                          float(a.greenF()) + (float(b.greenF()) - float(a.greenF())) * t,
                          float(a.blueF()) + (float(b.blueF()) - float(a.blueF())) * t,
                          float(a.alphaF()) + (float(b.alphaF()) - float(a.alphaF())) * t);
}

// Factors above 1 are allowed, so channels are capped at full strength; alpha passes through
// unchanged.
QColor Scaled(const QColor& c, float factor) {
  return QColor::fromRgbF(std::clamp(float(c.redF()) * factor, 0.0f, 1.0f),
                          std::clamp(float(c.greenF()) * factor, 0.0f, 1.0f),
                          std::clamp(float(c.blueF()) * factor, 0.0f, 1.0f), float(c.alphaF()));
}

// The pixels start uninitialised, so a caller must fill or overwrite all of them.
QImage Canvas(QSize size, int scale, QImage::Format format) {
  QImage image(size * scale, format);
  image.setDevicePixelRatio(scale);
  return image;
}

QImage Wood(QSize size, bool vertical, uint32_t seed, const QColor& light, const QColor& dark, int scale) {
  QImage image = Canvas(size, scale, QImage::Format_RGB32);
  const int plankWidth = 97;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // u runs along the grain, v across it.
      const float u = Logical(vertical ? y : x, scale);
      const float v = Logical(vertical ? x : y, scale);
      const int plank = int(std::floor(v / plankWidth));
      const uint32_t s = seed + uint32_t(plank) * 7919u;
      const float warp = 4.0f * Fbm(u * 0.0035f, v * 0.02f, 4, s) + 0.7f * Fbm(u * 0.02f, v * 0.09f, 3, s + 5);
      // The sine below repeats whenever this grows by 2, so without warp a ring recurs about every
      // 18 pixels (2 / 0.11).
      const float rings = v * 0.11f + warp * 2.4f;
      float ring = 0.5f + 0.5f * std::sin(rings * 6.2831853f * 0.5f);
      ring = std::pow(ring, 3.0f);
      const float fibre = Noise(u * 0.35f, v * 3.1f, s + 11) - 0.5f;
      const float patch = Fbm(u * 0.006f, v * 0.012f, 3, s + 23) - 0.5f;
      // The sum can leave 0..1, from about -0.32 to 1.16, and relies on Mix to clamp it.
      float t = 0.18f + 0.48f * ring + 0.32f * fibre + 0.55f * patch + 0.06f * Speckle(x, y, s);
      QColor c = Mix(light, dark, t);
      // A thin dark seam where two planks meet.
      const float inPlank = v - float(plank) * plankWidth;
      if (inPlank < 1.0f)
        c = Scaled(c, 0.72f);
      else if (inPlank < 2.0f)
        c = Scaled(c, 1.06f);
      line[x] = c.rgb();
    }
  }
  return image;
}

// Expects 32 bits per pixel. All four channels are divided and truncated alike, so no colour can
// exceed its alpha and the picture stays validly premultiplied.
void Blur(QImage& image, int radius) {
  if (radius <= 0) return;
  const int w = image.width();
  const int h = image.height();
  auto pass = [&](bool horizontal) {
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<QRgb> buffer(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> QRgb& {
        return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                          : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
      };
      // Averages are read from this copy, because the line itself is overwritten as the loop
      // advances.
      for (int i = 0; i < length; ++i) buffer[size_t(i)] = at(i);
      for (int i = 0; i < length; ++i) {
        int a = 0, r = 0, g = 0, b = 0;
        for (int k = -radius; k <= radius; ++k) {
          // Past either end the edge pixel is repeated, so the divisor stays the same.
          const int j = std::clamp(i + k, 0, length - 1);
          const QRgb p = buffer[size_t(j)];
          a += qAlpha(p);
          r += qRed(p);
          g += qGreen(p);
          b += qBlue(p);
        }
        const int n = 2 * radius + 1;
        at(i) = qRgba(r / n, g / n, b / n, a / n);
      }
    }
  };
  for (int i = 0; i < 3; ++i) {
    pass(true);
    pass(false);
  }
}

// The list must not be empty, as entry 0 is the starting choice. On a tie the earlier entry wins.
QImage Quantized(const QImage& source, const QList<QRgb>& allowed) {
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      int best = 0;
      int bestDistance = 1 << 30;
      for (int i = 0; i < allowed.size(); ++i) {
        const int dr = qRed(line[x]) - qRed(allowed[i]);
        const int dg = qGreen(line[x]) - qGreen(allowed[i]);
        const int db = qBlue(line[x]) - qBlue(allowed[i]);
        // Green differences weigh most and blue least. The largest possible distance, 9 * 255 *
        // 255, is far below the starting value.
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
      line[x] = allowed[best] | 0xFF000000u;
    }
  }
  return image;
}

} // namespace picgen

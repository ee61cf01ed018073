// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>

namespace picgen {

struct Fonts {
  QString sans;
  QString sansBold;
  QString mono;
  QString display;
};

// Registers the embedded fonts once and returns their family names.
const Fonts& LoadFonts();

// Smooth value noise in 0..1 and its fractal sum; the same arguments always give the same value,
// so the pictures come out identical on every run.
float Noise(float x, float y, uint32_t seed);
float Fbm(float x, float y, int octaves, uint32_t seed);
// Independent per-pixel noise in -1..1.
float Speckle(int x, int y, uint32_t seed);

// Every picture is drawn at a scale of 1 and again at 2, for high-density screens: the same
// drawing in twice the pixels, not an enlargement. The result has that scale as its device pixel
// ratio, so painting into it takes the coordinates of the picture at scale 1.
//
// The logical coordinate of the centre of device pixel `device`, measured like the coordinates
// of the pixels at scale 1 (so at scale 1 it is `device` itself).
inline float Logical(int device, int scale) { return (float(device) + 0.5f) / float(scale) - 0.5f; }
// An empty picture of `size` logical pixels at the given scale.
QImage Canvas(QSize size, int scale, QImage::Format format);

QColor Mix(const QColor& a, const QColor& b, float t);
QColor Scaled(const QColor& c, float factor);

// Planks of wood with the grain running across (horizontal) or down (vertical).
QImage Wood(QSize size, bool vertical, uint32_t seed, const QColor& light, const QColor& dark, int scale);

// Blurs a premultiplied ARGB picture in place (three box passes approximate a Gaussian).
void Blur(QImage& image, int radius);

// Maps every pixel to the nearest of `allowed` palette entries.
QImage Quantized(const QImage& image, const QList<QRgb>& allowed);

QImage Board(int scale);
QImage Checker(QSize size, const QColor& light, const QColor& base, const QColor& dark, int scale);
QImage RollGlyph(QList<QRgb>* palette, int scale);
QImage Digits(QList<QRgb>* palette, int scale);
// Draws from the board and checkers of the same scale.
QImage Splash(const QImage& board, const QImage& blue, const QImage& orange, int scale);
// The card and its outline: `mask` receives black inside the card, white outside.
QImage Card(QImage* mask, int scale);
QImage Credits(int scale);

} // namespace picgen

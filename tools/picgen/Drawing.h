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

QColor Mix(const QColor& a, const QColor& b, float t);
QColor Scaled(const QColor& c, float factor);

// Planks of wood with the grain running across (horizontal) or down (vertical).
QImage Wood(QSize size, bool vertical, uint32_t seed, const QColor& light, const QColor& dark);

// Blurs a premultiplied ARGB picture in place (three box passes approximate a Gaussian).
void Blur(QImage& image, int radius);

// Maps every pixel to the nearest of `allowed` palette entries.
QImage Quantized(const QImage& image, const QList<QRgb>& allowed);

QImage Board();
QImage Checker(QSize size, const QColor& light, const QColor& base, const QColor& dark);
QImage RollGlyph(QList<QRgb>* palette);
QImage Digits(QList<QRgb>* palette);
QImage Splash(const QImage& board, const QImage& blue, const QImage& orange);
// The card and its outline: `mask` receives black inside the card, white outside.
QImage Card(QImage* mask);
QImage Credits();

} // namespace picgen

// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and byte strings the codec tests build by hand, and how a failing check prints them.
#pragma once

#include "core/Bitmap.h"
#include "core/Geometry.h"
#include "graphics/RegionData.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const TSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

inline void PrintTo(const RegionRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// The size and the first pixels that differ from nothing, which is enough to tell two apart.
inline void PrintTo(const TBitmap32& bitmap, std::ostream* out) {
  *out << bitmap.Width() << " x " << bitmap.Height() << " bitmap";
  const int shown = std::min(bitmap.Width() * bitmap.Height(), 4);
  for (int i = 0; i < shown; ++i) {
    char pixel[12];
    std::snprintf(pixel, sizeof pixel, " %08X", unsigned(bitmap.Data()[i]));
    *out << pixel;
  }
  if (bitmap.Width() * bitmap.Height() > shown) *out << " ...";
}

namespace test_pictures {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

// A picture with a different colour in every pixel, so a swapped row or channel shows.
inline TBitmap32 Pattern(int width, int height) {
  TBitmap32 image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Row(y)[x] = PixelRgb((x * 37 + y * 11) & 0xFF, (y * 53 + 7) & 0xFF, (x * y * 5 + 90) & 0xFF);
  return image;
}

inline const std::vector<TPixel> kPalette = {PixelRgb(0, 0, 0),     PixelRgb(255, 255, 0), PixelRgb(0, 0, 128),
                                             PixelRgb(200, 30, 30), PixelRgb(0, 255, 0),   PixelRgb(255, 255, 255)};

inline TBitmap32 PalettePattern(int width, int height) {
  TBitmap32 image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Row(y)[x] = kPalette[std::size_t(x + 2 * y) % kPalette.size()];
  return image;
}

// Decoded pictures are opaque in every pixel.
inline bool Opaque(const TBitmap32& bitmap) {
  for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i)
    if (bitmap.Data()[i] >> 24 != 0xFF) return false;
  return true;
}

} // namespace test_pictures

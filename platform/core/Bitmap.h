// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <cstdint>
#include <utility>
#include <vector>

// One pixel as 0xAARRGGBB. Decoded pictures are opaque: their alpha is 0xFF.
using TPixel = std::uint32_t;

constexpr TPixel PixelRgb(int red, int green, int blue) {
  return 0xFF000000u | TPixel(red & 0xFF) << 16 | TPixel(green & 0xFF) << 8 | TPixel(blue & 0xFF);
}
constexpr int RedOf(TPixel p) { return int(p >> 16 & 0xFF); }
constexpr int GreenOf(TPixel p) { return int(p >> 8 & 0xFF); }
constexpr int BlueOf(TPixel p) { return int(p & 0xFF); }

// A picture of 32-bit pixels, rows top to bottom with no padding between them, which every
// backend can hand to its window system as it is.
class TBitmap32 {
public:
  TBitmap32() = default;
  TBitmap32(int width, int height, TPixel fill = PixelRgb(0, 0, 0))
      : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0),
        pixels_(std::size_t(width_) * std::size_t(height_), fill) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  TSize Size() const { return {width_, height_}; }
  bool Empty() const { return pixels_.empty(); }

  TPixel* Row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  const TPixel* Row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  TPixel At(int x, int y) const { return Row(y)[x]; }
  TPixel* Data() { return pixels_.data(); }
  const TPixel* Data() const { return pixels_.data(); }

  // Hands the pixels over, leaving the bitmap empty, so that a backend can keep them without a copy.
  std::vector<TPixel> Release() && {
    width_ = height_ = 0;
    return std::exchange(pixels_, {});
  }

  bool operator==(const TBitmap32&) const = default;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TPixel> pixels_;
};

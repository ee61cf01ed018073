// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/NativeWindow.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <tuple>

// A 32-bit top-down DIB section that a window paints into before it copies it to the screen in
// one piece; its pixels are 0xFFRRGGBB, so pictures are copied as they are.
class DibSurface {
public:
  DibSurface() = default;
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // Keeps the pixels when the size does not change.
  void Resize(int width, int height);
  HDC Dc() const { return dc_; }
  std::uint32_t* Pixels() const { return bits_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  HDC dc_ = nullptr;
  HBITMAP section_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The 32-bit pixel of a colour, system colours resolved by the system.
std::uint32_t PixelOf(TColor colour);

// Draws in logical pixels, `scale` device pixels each, shifted by `origin` logical pixels (the
// window's scroll offset). Pictures, fills and shapes are written into the pixels directly, so
// they are exact; lines and text are GDI's.
class GdiCanvas : public TNativeCanvas {
public:
  GdiCanvas(DibSurface& surface, int scale, TPoint origin = {});
  ~GdiCanvas() override;

  void Blit(const TPixelsView& picture, TPoint at, int pictureScale, std::optional<TPixel> seeThrough) override;
  void Fill(const TRect& area, TColor colour) override;
  void Bevel(const TRect& area, TColor topLeft, TColor bottomRight, int width) override;
  void Line(TPoint from, TPoint to, TColor colour) override;
  void Text(std::string_view text, TPoint at, const TNativeFont& font, TColor colour,
            std::optional<TColor> background) override;
  TSize TextSize(std::string_view text, const TNativeFont& font) override;
  void Ellipse(const TRect& bounds, TColor colour) override;
  void Polygon(std::span<const TPoint> corners, TColor colour) override;

private:
  void FillDevice(int left, int top, int right, int bottom, std::uint32_t pixel);
  // Blends `pixel` over the device pixel by the share `coverage` of 16 samples inside a shape.
  template <typename Inside> void Cover(int left, int top, int right, int bottom, std::uint32_t pixel, Inside inside);
  HFONT Font(const TNativeFont& font);

  DibSurface& surface_;
  int scale_ = 1;
  TPoint origin_;
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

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
class GdiCanvas : public backend::Canvas {
public:
  GdiCanvas(DibSurface& surface, int scale, backend::Point origin = {});
  ~GdiCanvas() override;

  void Blit(const backend::PixelsView& picture, backend::Point at, int pictureScale,
            std::optional<std::uint32_t> seeThrough) override;
  void Fill(const backend::Rect& area, TColor colour) override;
  void Bevel(const backend::Rect& area, TColor topLeft, TColor bottomRight, int width) override;
  void Line(backend::Point from, backend::Point to, TColor colour) override;
  void Text(std::string_view text, backend::Point at, const backend::FontSpec& font, TColor colour,
            std::optional<TColor> background) override;
  backend::Point TextSize(std::string_view text, const backend::FontSpec& font) override;
  void Ellipse(const backend::Rect& bounds, TColor colour) override;
  void Polygon(std::span<const backend::Point> corners, TColor colour) override;

private:
  void FillDevice(int left, int top, int right, int bottom, std::uint32_t pixel);
  // Blends `pixel` over the device pixel by the share `coverage` of 16 samples inside a shape.
  template <typename Inside> void Cover(int left, int top, int right, int bottom, std::uint32_t pixel, Inside inside);
  HFONT Font(const backend::FontSpec& font);

  DibSurface& surface_;
  int scale_ = 1;
  backend::Point origin_;
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

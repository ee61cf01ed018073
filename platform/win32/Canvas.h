// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Canvas.h"
#include "core/Bitmap.h"
#include "core/Font.h"

#include <windows.h>
// The system's headers name their function for the character width in use DrawText, which is
// the canvas's own operation here; the canvas calls the wide one by its name.
#undef DrawText

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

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

// The GDI font for one of the layer's, `scale` device pixels to each of its own, its text turned
// counter-clockwise by `escapement` tenths of a degree; the caller deletes it. Throws EWin32Error.
HFONT NewGdiFont(const TFont& font, int scale = 1, int escapement = 0);

// The layer's canvas on a DIB section, in logical pixels, `scale` device pixels each, shifted by
// `origin` logical pixels (the window's scroll offset). Pictures, fills and shapes are written
// into the pixels directly, so they are exact; their smooth edges come from sampling each device
// pixel sixteen times. Text is GDI's; it alone follows RotateAbout, as GDI turns a font's text:
// pictures, fills and shapes take only the translation of the coordinates.
class TGdiCanvas : public TCanvas {
public:
  TGdiCanvas(DibSurface& surface, int scale, TPoint origin = {});
  ~TGdiCanvas() override;

  void DrawPicture(TPoint at, const TPicture& picture, int scale, bool seeThrough) override;
  void DrawPicturePart(TPoint at, const TPicture& picture, int scale, bool seeThrough, const TRect& source) override;
  void FillRect(const TRect& rect, TColor color) override;
  void FrameRect(const TRect& rect, TColor color) override;
  void Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) override;
  void Bevel(TRect& rect, TBevelCut cut, int width, TColor fill) override;
  void DrawText(TPoint at, std::string_view text, const TFont& font, TColor color) override;
  void DrawTextCentred(const TRect& area, std::string_view text, const TFont& font, TColor color) override;
  void DrawCaption(const TRect& area, std::string_view text) override;
  void SetSmooth(bool smooth) override;
  void ShadeRing(const TRect& outer, int width, TColor topLeft, TColor bottomRight) override;
  void FillButtonFace(const TRect& bounds, TColor face, bool shaded, bool down) override;
  void StrokeEllipse(const TRect& bounds, TColor color) override;
  void Save() override;
  void Restore() override;
  void Translate(int dx, int dy) override;
  void RotateAbout(double x, double y, double degrees) override;
  void ClipTo(const TRect& rect) override;

private:
  // x' = a x + c y + e, y' = b x + d y + f: from the coordinates drawn in to the form's.
  struct Transform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Transform Then(const Transform& inner) const;
  };
  struct State {
    Transform transform;
    // In device pixels.
    RECT clip{};
  };

  // The device pixel of a point in the coordinates drawn in, by their translation alone.
  int DeviceX(double x) const { return int(std::lround((x + state_.transform.e - origin_.x) * scale_)); }
  int DeviceY(double y) const { return int(std::lround((y + state_.transform.f - origin_.y) * scale_)); }
  void FillDevice(int left, int top, int right, int bottom, std::uint32_t pixel);
  void Blit(const TBitmap32& bitmap, int bitmapScale, TPoint at, const TRect& source);
  // Blends the colour that `shade` gives each sample into the device pixels of the rectangle,
  // by the share of the samples `inside` the shape: sixteen a pixel when smooth, one unsmooth.
  template <typename Inside, typename Shade>
  void Cover(double left, double top, double right, double bottom, Inside inside, Shade shade);
  // A line of text at the point, or centred in the rectangle.
  void Text(TPoint at, std::string_view text, const TFont& font, TColor color, const TRect* centredIn);
  // Made for the window's scale, turned counter-clockwise by `escapement` tenths of a degree.
  HFONT Font(const TFont& font, int escapement);

  DibSurface& surface_;
  int scale_ = 1;
  TPoint origin_;
  bool smooth_ = false;
  State state_;
  std::vector<State> saved_;
  std::vector<std::tuple<TFont, int, HFONT>> fonts_;
};

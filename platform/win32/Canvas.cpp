// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Canvas.h"

#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

DibSurface::~DibSurface() {
  if (dc_) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (section_) DeleteObject(section_);
}

void DibSurface::Resize(int width, int height) {
  if (width == width_ && height == height_ && section_) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) ThrowLastError("CreateDIBSection");
  if (!dc_) {
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, section);
  } else {
    SelectObject(dc_, section);
    DeleteObject(section_);
  }
  section_ = section;
  bits_ = static_cast<std::uint32_t*>(bits);
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

std::uint32_t PixelOf(TColor colour) {
  // System colours are those of the standard scheme the windows were drawn in, as on Linux:
  // Windows 10's own window frame is grey (and wine's a lighter one), which would put a grey
  // splash where the definitions mean black.
  if (colour & clSystemColor) {
    switch (colour & 0xFF) {
    case 5: return 0xFFFFFFFFu;  // window
    case 15: return 0xFFC0C0C0u; // button face
    case 16: return 0xFF808080u; // button shadow
    case 20: return 0xFFFFFFFFu; // button highlight
    default: return 0xFF000000u; // window frame, window text, and the rest
    }
  }
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

namespace {

COLORREF RefOf(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, int share, int of) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int((under >> shift) & 0xFF);
    const int b = int((over >> shift) & 0xFF);
    out |= std::uint32_t((a * (of - share) + b * share + of / 2) / of) << shift;
  }
  return out;
}

} // namespace

GdiCanvas::GdiCanvas(DibSurface& surface, int scale, TPoint origin)
    : surface_(surface), scale_(std::max(scale, 1)), origin_(origin) {}

GdiCanvas::~GdiCanvas() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

void GdiCanvas::FillDevice(int left, int top, int right, int bottom, std::uint32_t pixel) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface_.Width());
  bottom = std::min(bottom, surface_.Height());
  for (int y = top; y < bottom; ++y)
    std::fill_n(surface_.Pixels() + size_t(y) * surface_.Width() + left, std::max(right - left, 0), pixel);
}

void GdiCanvas::Blit(const TPixelsView& picture, TPoint at, int pictureScale, std::optional<TPixel> seeThrough) {
  GdiFlush();
  pictureScale = std::max(pictureScale, 1);
  // Device pixels per picture pixel: 1 when the picture was made for this scale, 2 for a 1x
  // picture on a 2x window; a 2x picture on a 1x window takes every other pixel.
  const int left = (at.x - origin_.x) * scale_;
  const int top = (at.y - origin_.y) * scale_;
  const int width = picture.width * scale_ / pictureScale;
  const int height = picture.height * scale_ / pictureScale;
  const int x0 = std::max(0, -left), y0 = std::max(0, -top);
  const int x1 = std::min(width, surface_.Width() - left), y1 = std::min(height, surface_.Height() - top);
  const std::uint32_t key = seeThrough.value_or(0) & 0xFFFFFF;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* from = picture.pixels + size_t(y * pictureScale / scale_) * picture.stride;
    std::uint32_t* to = surface_.Pixels() + size_t(top + y) * surface_.Width() + left;
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t pixel = from[x * pictureScale / scale_];
      if (seeThrough && (pixel & 0xFFFFFF) == key) continue;
      to[x] = pixel | 0xFF000000u;
    }
  }
}

void GdiCanvas::Fill(const TRect& a, TColor colour) {
  GdiFlush();
  const int left = (a.left - origin_.x) * scale_, top = (a.top - origin_.y) * scale_;
  FillDevice(left, top, left + a.Width() * scale_, top + a.Height() * scale_, PixelOf(colour));
}

void GdiCanvas::Bevel(const TRect& a, TColor topLeft, TColor bottomRight, int width) {
  for (int i = 0; i < width; ++i) {
    const int l = a.left + i, t = a.top + i, r = a.right - 1 - i, b = a.bottom - 1 - i;
    if (l > r || t > b) break;
    Fill({l, t, r + 1, t + 1}, topLeft);
    Fill({l, t, l + 1, b + 1}, topLeft);
    Fill({l, b, r + 1, b + 1}, bottomRight);
    Fill({r, t, r + 1, b + 1}, bottomRight);
  }
}

void GdiCanvas::Line(TPoint from, TPoint to, TColor colour) {
  HPEN pen = CreatePen(PS_SOLID, scale_, RefOf(PixelOf(colour)));
  HGDIOBJ old = SelectObject(surface_.Dc(), pen);
  const int half = scale_ / 2;
  MoveToEx(surface_.Dc(), (from.x - origin_.x) * scale_ + half, (from.y - origin_.y) * scale_ + half, nullptr);
  LineTo(surface_.Dc(), (to.x - origin_.x) * scale_ + half, (to.y - origin_.y) * scale_ + half);
  SelectObject(surface_.Dc(), old);
  DeleteObject(pen);
}

HFONT GdiCanvas::Font(const TNativeFont& wanted) {
  const auto key = std::make_tuple(wanted.family, wanted.pixelHeight, wanted.bold);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // A negative height asks for the character height, as the definitions give it.
  HFONT font = CreateFontW(-wanted.pixelHeight * scale_, 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Widen(wanted.family).c_str());
  if (!font) ThrowLastError("CreateFontW(" + wanted.family + ")");
  fonts_.emplace(key, font);
  return font;
}

void GdiCanvas::Text(std::string_view text, TPoint at, const TNativeFont& font, TColor colour,
                     std::optional<TColor> background) {
  HDC dc = surface_.Dc();
  HGDIOBJ old = SelectObject(dc, Font(font));
  SetTextColor(dc, RefOf(PixelOf(colour)));
  SetBkMode(dc, background ? OPAQUE : TRANSPARENT);
  if (background) SetBkColor(dc, RefOf(PixelOf(*background)));
  const std::wstring wide = Widen(text);
  TextOutW(dc, (at.x - origin_.x) * scale_, (at.y - origin_.y) * scale_, wide.c_str(), int(wide.size()));
  SelectObject(dc, old);
}

TSize GdiCanvas::TextSize(std::string_view text, const TNativeFont& font) {
  HDC dc = surface_.Dc();
  HGDIOBJ old = SelectObject(dc, Font(font));
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
  SelectObject(dc, old);
  return {(size.cx + scale_ - 1) / scale_, (size.cy + scale_ - 1) / scale_};
}

template <typename Inside>
void GdiCanvas::Cover(int left, int top, int right, int bottom, std::uint32_t pixel, Inside inside) {
  GdiFlush();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface_.Width());
  bottom = std::min(bottom, surface_.Height());
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = surface_.Pixels() + size_t(y) * surface_.Width();
    for (int x = left; x < right; ++x) {
      int share = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) share += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
      if (share) row[x] = Blend(row[x], pixel, share, 16);
    }
  }
}

void GdiCanvas::Ellipse(const TRect& b, TColor colour) {
  const double rx = b.Width() * scale_ / 2.0, ry = b.Height() * scale_ / 2.0;
  if (rx <= 0 || ry <= 0) return;
  const double cx = (b.left - origin_.x) * scale_ + rx, cy = (b.top - origin_.y) * scale_ + ry;
  Cover(int(cx - rx), int(cy - ry), int(std::ceil(cx + rx)), int(std::ceil(cy + ry)), PixelOf(colour),
        [&](double x, double y) {
          const double dx = (x - cx) / rx, dy = (y - cy) / ry;
          return dx * dx + dy * dy <= 1.0;
        });
}

void GdiCanvas::Polygon(std::span<const TPoint> corners, TColor colour) {
  if (corners.size() < 3) return;
  std::vector<std::pair<double, double>> p;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const TPoint& c : corners) {
    const double x = (c.x - origin_.x) * scale_, y = (c.y - origin_.y) * scale_;
    p.emplace_back(x, y);
    left = std::min(left, int(x));
    top = std::min(top, int(y));
    right = std::max(right, int(std::ceil(x)));
    bottom = std::max(bottom, int(std::ceil(y)));
  }
  // Even-odd rule, as GDI's default filling mode.
  Cover(left, top, right, bottom, PixelOf(colour), [&](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      const auto [xi, yi] = p[i];
      const auto [xj, yj] = p[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

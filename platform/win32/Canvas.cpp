// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Canvas.h"

#include "drawing/TPicture.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

// Draws rectangles, ellipses, pictures and text into a 32-bit bitmap in memory that GDI and plain
// pixel writes both reach. Rectangles end in FillDevice, pictures in Blit and ellipses in Cover,
// which write the pixels themselves; only Text draws through GDI. GDI may hold its drawing back,
// so the three pixel writers call GdiFlush before they touch the memory. All of them keep to the
// clip rectangle in state_, which starts as the whole surface and is saved and restored together
// with the transform. The surface must have its size before a canvas is made on it, because the
// canvas takes its first clip from that size.
DibSurface::~DibSurface() {
  if (dc_) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (section_) DeleteObject(section_);
}

void DibSurface::Resize(int width, int height) {
  // The same size keeps the section and its pixels; any other size gives a new section, and
  // nothing is copied over from the old one.
  if (width == width_ && height == height_ && section_) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max(width, 1);
  // A negative height makes the bitmap top-down, so row 0 comes first in memory. The pixel writers
  // count on this when they find a row at y * Width().
  info.bmiHeader.biHeight = -std::max(height, 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Thrown before any member changes, so after a failure the surface still has its old section and
  // size.
  if (!section) ThrowLastError("CreateDIBSection");
  if (!dc_) {
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap the DC came with is kept so that the destructor can select it back: GDI does not
    // delete a bitmap that is still selected into a DC.
    previous_ = SelectObject(dc_, section);
  } else {
    // Selecting the new section releases the old one from the DC, which has to happen before the
    // old one can be deleted.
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
  // A TColor has red in its lowest byte and a pixel has blue there, so the outer two bytes change
  // places and green stays: 0x00112233 becomes 0xFF332211.
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

namespace {

COLORREF RefOf(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// `over` laid on `under` by `share` of `of`.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, int share, int of) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int((under >> shift) & 0xFF);
    const int b = int((over >> shift) & 0xFF);
    // Half of `of` is added so that the division rounds to nearest: 255 laid on 0 by 4 of 16 is
    // (1020 + 8) / 16 = 64.
    out |= std::uint32_t((a * (of - share) + b * share + of / 2) / of) << shift;
  }
  return out;
}

// A premultiplied pixel laid on an opaque one.
std::uint32_t Over(std::uint32_t under, std::uint32_t over) {
  const std::uint32_t alpha = over >> 24;
  if (alpha == 0xFF) return over;
  if (alpha == 0) return under | 0xFF000000u;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
    // The upper colour already carries its alpha, so only the lower one is scaled. With alpha 128,
    // 100 over 200 gives 100 + (200 * 127 + 127) / 255 = 200. The cap keeps a colour brighter than
    // its alpha from spilling into the next channel.
    out |= std::min<std::uint32_t>(255, b + (a * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double t) {
  // Callers may pass a position outside 0 to 1 and get the nearer end colour; ShadeRing relies on
  // this.
  t = std::clamp(t, 0.0, 1.0);
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    out |= std::uint32_t(std::lround(a + (b - a) * t)) << shift;
  }
  return out;
}

// Lighter or darker by a factor in per cent, in value and saturation as the Linux build's
// toolkit reckons them: above 255 the excess comes off the saturation.
std::uint32_t Brightened(std::uint32_t pixel, int percent) {
  double r = RedOf(pixel) / 255.0, g = GreenOf(pixel) / 255.0, b = BlueOf(pixel) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  double h = 0;
  // A grey has no hue and would divide by zero here, so its hue stays 0.
  if (high > low) {
    if (high == r)
      h = std::fmod((g - b) / (high - low), 6.0);
    else if (high == g)
      h = (b - r) / (high - low) + 2;
    else
      h = (r - g) / (high - low) + 4;
  }
  double s = high > 0 ? (high - low) / high : 0, v = high * percent / 100.0;
  // Pure red at 160 per cent reaches v = 1.6, so 0.6 comes off the saturation and the result is
  // 255, 153, 153. White has no saturation to lose and stays white.
  if (v > 1) {
    s = std::max(0.0, s - (v - 1));
    v = 1;
  }
  // The hue is negative when red is highest and blue exceeds green, since fmod keeps the sign; it
  // must be positive to index the table below.
  if (h < 0) h += 6;
  const double chroma = v * s, x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - chroma;
  const int sector = int(h) % 6;
  const double rgb[6][3] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                            {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
  return PixelRgb(int(std::lround((rgb[sector][0] + m) * 255)), int(std::lround((rgb[sector][1] + m) * 255)),
                  int(std::lround((rgb[sector][2] + m) * 255)));
}

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  // An ellipse without a radius contains nothing, so a ring wider than its own radius is filled to
  // the centre, and nothing is divided by zero.
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

} // namespace

// A point goes through `n` first and through this transform afterwards, so a new step works in the
// coordinates already in force.
TGdiCanvas::Transform TGdiCanvas::Transform::Then(const Transform& n) const {
  return {a * n.a + c * n.b, b * n.a + d * n.b,     a * n.c + c * n.d,
          b * n.c + d * n.d, a * n.e + c * n.f + e, b * n.e + d * n.f + f};
}

TGdiCanvas::TGdiCanvas(DibSurface& surface, int scale, TPoint origin)
    : surface_(surface), scale_(std::max(scale, 1)), origin_(origin) {
  state_.clip = {0, 0, surface.Width(), surface.Height()};
}

TGdiCanvas::~TGdiCanvas() {
  // The canvas owns the fonts it made. Text selects the former font back after each use, so none
  // is still in the DC here.
  for (auto& [font, turned, made] : fonts_) DeleteObject(made);
}

void TGdiCanvas::FillDevice(int left, int top, int right, int bottom, std::uint32_t pixel) {
  GdiFlush();
  const RECT& clip = state_.clip;
  left = std::max<int>(left, clip.left);
  top = std::max<int>(top, clip.top);
  right = std::min<int>(right, clip.right);
  bottom = std::min<int>(bottom, clip.bottom);
  for (int y = top; y < bottom; ++y)
    std::fill_n(surface_.Pixels() + size_t(y) * surface_.Width() + left, std::max(right - left, 0), pixel);
}

void TGdiCanvas::Blit(const TBitmap32& bitmap, int bitmapScale, TPoint at, const TRect& source) {
  if (bitmap.Empty()) return;
  GdiFlush();
  bitmapScale = std::max(bitmapScale, 1);
  // Device pixels per bitmap pixel: 1 when the bitmap was made for this scale, 2 for a 1x
  // bitmap on a 2x window; a 2x bitmap on a 1x window takes every other pixel.
  const TRect part{std::max(source.left, 0), std::max(source.top, 0),
                   std::min(source.right, bitmap.Width() / bitmapScale),
                   std::min(source.bottom, bitmap.Height() / bitmapScale)};
  if (part.Empty()) return;
  // When the source starts before the bitmap, the drawing moves along by the part cut off: a
  // source.left of -3 draws from at.x + 3.
  const int left = DeviceX(at.x + part.left - source.left), top = DeviceY(at.y + part.top - source.top);
  const int width = part.Width() * scale_, height = part.Height() * scale_;
  const RECT& clip = state_.clip;
  const int x0 = std::max<int>(0, clip.left - left), y0 = std::max<int>(0, clip.top - top);
  const int x1 = std::min<int>(width, clip.right - left), y1 = std::min<int>(height, clip.bottom - top);
  const int fromX = part.left * bitmapScale, fromY = part.top * bitmapScale;
  for (int y = y0; y < y1; ++y) {
    // Multiplying before dividing spreads uneven scales: a 2x bitmap on a 3x window reads rows 0,
    // 0, 1, 2, 2, 3.
    const TPixel* from = bitmap.Row(fromY + y * bitmapScale / scale_) + fromX;
    std::uint32_t* to = surface_.Pixels() + size_t(top + y) * surface_.Width() + left;
    for (int x = x0; x < x1; ++x) to[x] = Over(to[x], from[x * bitmapScale / scale_]);
  }
}

void TGdiCanvas::DrawPicture(TPoint at, const TPicture& picture, int scale, bool seeThrough) {
  DrawPicturePart(at, picture, scale, seeThrough, {0, 0, picture.Width(), picture.Height()});
}

void TGdiCanvas::DrawPicturePart(TPoint at, const TPicture& picture, int scale, bool seeThrough, const TRect& source) {
  if (picture.Empty()) return;
  // The section's pixels are the bitmap's own form, so the picture needs no other.
  const TPicture::TScaled drawn = picture.At(scale, seeThrough);
  // The scale that came back with the bitmap is passed on, not the one asked for, as Blit needs
  // the bitmap's real pixels per unit.
  Blit(drawn.bitmap, drawn.scale, at, source);
}

void TGdiCanvas::FillRect(const TRect& r, TColor color) {
  FillDevice(DeviceX(r.left), DeviceY(r.top), DeviceX(r.right), DeviceY(r.bottom), PixelOf(color));
}

void TGdiCanvas::FrameRect(const TRect& r, TColor color) {
  // Without this, a rectangle of no width would still get its left and right edges painted, one
  // unit wide each.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  FillRect({r.left, r.top, r.right, r.top + 1}, color);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
  FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

// `r` is also a result: it shrinks by one unit on each side per round and ends as the area inside
// the frame. From 0, 0, 10, 10 a width of 2 leaves 2, 2, 8, 8. It stops early once nothing is
// left.
void TGdiCanvas::Frame3D(TRect& r, TColor topLeft, TColor bottomRight, int width) {
  // In the Linux build's order, so that the corners come out the same: the bottom-left and
  // top-right ones take the bottom-right colour.
  for (int i = 0; i < width && r.Width() > 0 && r.Height() > 0; ++i) {
    FillRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
}

// Each cut but bvNone shrinks `r` to what lies inside the bevel, even bvSpace, whose frame has the
// fill colour.
void TGdiCanvas::Bevel(TRect& r, TBevelCut cut, int width, TColor fill) {
  const TColor light = clBtnHighlight, shadow = clBtnShadow;
  switch (cut) {
  case bvNone: return;
  case bvRaised: Frame3D(r, light, shadow, width); return;
  case bvLowered: Frame3D(r, shadow, light, width); return;
  case bvSpace: Frame3D(r, fill, fill, width); return;
  }
}

// Fonts are made once per font and angle and kept for the canvas's life. The scale is not part of
// the key, so a kept font fits only while scale_ stays the same.
HFONT TGdiCanvas::Font(const TFont& wanted, int escapement) {
  for (const auto& [font, turned, made] : fonts_)
    if (font == wanted && turned == escapement) return made;
  return std::get<2>(fonts_.emplace_back(wanted, escapement, NewGdiFont(wanted, scale_, escapement)));
}

void TGdiCanvas::Text(TPoint at, std::string_view text, const TFont& font, TColor color, const TRect* centredIn) {
  // GDI turns a font's text about its reference point by the escapement, so the canvas turns
  // the point and draws the text turned there.
  const Transform& t = state_.transform;
  const double degrees = std::atan2(t.b, t.a) * -180 / 3.14159265358979323846;
  // Escapement counts tenths of a degree counter-clockwise, while atan2 runs clockwise with y
  // growing downwards, hence the minus sign above. RotateAbout by 90 gives 900 here.
  const int escapement = int(std::lround(degrees * 10));
  HDC dc = surface_.Dc();
  HGDIOBJ old = SelectObject(dc, Font(font, escapement));
  const std::wstring wide = Widen(text);
  double x = at.x, y = at.y;
  if (centredIn) {
    SIZE size{};
    // GDI measures in device pixels and as if the text were not turned, so centring is done before
    // the transform: 60 pixels at scale 2 are 30 units, which start 35 into an area of 100.
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    x = centredIn->left + (centredIn->Width() - size.cx / double(scale_)) / 2;
    y = centredIn->top + (centredIn->Height() - size.cy / double(scale_)) / 2;
  }
  const double formX = t.a * x + t.c * y + t.e, formY = t.b * x + t.d * y + t.f;
  HRGN clip = CreateRectRgnIndirect(&state_.clip);
  SelectClipRgn(dc, clip);
  // SelectClipRgn works on a copy of the region, so ours can go at once.
  DeleteObject(clip);
  SetTextColor(dc, RefOf(PixelOf(color)));
  // Otherwise GDI would fill the box behind the letters with the background colour.
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, int(std::lround((formX - origin_.x) * scale_)), int(std::lround((formY - origin_.y) * scale_)),
           wide.c_str(), int(wide.size()));
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, old);
}

void TGdiCanvas::DrawText(TPoint at, std::string_view text, const TFont& font, TColor color) {
  Text(at, text, font, color, nullptr);
}

void TGdiCanvas::DrawTextCentred(const TRect& area, std::string_view text, const TFont& font, TColor color) {
  // The point is not used for drawing, since Text works out its own from the area.
  Text({area.left, area.top}, text, font, color, &area);
}

// PixelOf has no case of its own for system colour 18, so the caption comes out black.
void TGdiCanvas::DrawCaption(const TRect& area, std::string_view text) {
  // The font a form's controls have unless told otherwise, in the button text colour of the
  // standard scheme.
  Text({area.left, area.top}, text, TFont{}, clSystemColor | 18, &area);
}

// This is not part of state_, so Restore does not bring back an earlier setting.
void TGdiCanvas::SetSmooth(bool smooth) { smooth_ = smooth; }

template <typename Inside, typename Shade>
void TGdiCanvas::Cover(double left, double top, double right, double bottom, Inside inside, Shade shade) {
  GdiFlush();
  const RECT& clip = state_.clip;
  const int x0 = std::max<int>(int(std::floor(left)), clip.left), y0 = std::max<int>(int(std::floor(top)), clip.top);
  const int x1 = std::min<int>(int(std::ceil(right)), clip.right);
  const int y1 = std::min<int>(int(std::ceil(bottom)), clip.bottom);
  // Smooth drawing tests 16 points in each pixel, and the number inside becomes the share of the
  // colour; otherwise the pixel's centre alone decides. The colour is taken once per pixel, at its
  // centre.
  const int samples = smooth_ ? 4 : 1;
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = surface_.Pixels() + size_t(y) * surface_.Width();
    for (int x = x0; x < x1; ++x) {
      int share = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          share += inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples) ? 1 : 0;
      if (share) row[x] = Blend(row[x], shade(x + 0.5, y + 0.5), share, samples * samples);
    }
  }
}

void TGdiCanvas::ShadeRing(const TRect& outer, int width, TColor topLeft, TColor bottomRight) {
  const double l = DeviceX(outer.left), t = DeviceY(outer.top), r = DeviceX(outer.right), b = DeviceY(outer.bottom);
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2, w = width * scale_;
  const std::uint32_t from = PixelOf(topLeft), to = PixelOf(bottomRight);
  // Shaded along the diagonal: the first colour up to three tenths of the way, the second from seven.
  const double dx = r - l, dy = b - t, length = dx * dx + dy * dy;
  Cover(
      l, t, r, b,
      [&](double x, double y) { return InEllipse(x, y, cx, cy, rx, ry) && !InEllipse(x, y, cx, cy, rx - w, ry - w); },
      [&](double x, double y) {
        // The point is projected onto the diagonal: 0 at the top left corner, 1 at the bottom
        // right.
        const double along = length > 0 ? ((x - l) * dx + (y - t) * dy) / length : 0;
        return Mix(from, to, (along - 0.3) / 0.4);
      });
}

void TGdiCanvas::FillButtonFace(const TRect& bounds, TColor faceColor, bool shaded, bool down) {
  const double l = DeviceX(bounds.left), t = DeviceY(bounds.top), r = DeviceX(bounds.right);
  const double b = DeviceY(bounds.bottom);
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  const std::uint32_t face = PixelOf(faceColor);
  const std::uint32_t base = down ? Brightened(face, 80) : face;
  const auto inside = [&](double x, double y) { return InEllipse(x, y, cx, cy, rx, ry); };
  if (!shaded) {
    Cover(l, t, r, b, inside, [&](double, double) { return base; });
    return;
  }
  // Lit from the top left when up; pressed, the light falls from the bottom right.
  const double share = down ? 0.65 : 0.35;
  // For a face 100 pixels square that is up, the light centres on 35, 35 with a radius of 75. The
  // plain colour is reached 37.5 pixels from there and the dark one at 75.
  const double fx = l + (r - l) * share, fy = t + (b - t) * share, radius = std::max(r - l, b - t) * 0.75;
  const std::uint32_t lit = Brightened(base, 160), dark = Brightened(base, 100 * 100 / 170);
  Cover(l, t, r, b, inside, [&](double x, double y) {
    const double along = radius > 0 ? std::hypot(x - fx, y - fy) / radius : 1;
    return along < 0.5 ? Mix(lit, base, along / 0.5) : Mix(base, dark, (along - 0.5) / 0.5);
  });
}

void TGdiCanvas::StrokeEllipse(const TRect& bounds, TColor color) {
  // A pen one logical pixel wide along the ellipse through the centres of the edge pixels.
  const double l = DeviceX(bounds.left), t = DeviceY(bounds.top), r = DeviceX(bounds.right);
  const double b = DeviceY(bounds.bottom);
  const double cx = (l + r) / 2, cy = (t + b) / 2, half = scale_ / 2.0;
  // The radii are drawn in by half a pen so that the stroke's outer edge meets the bounds: 40
  // device pixels at scale 2 give a radius of 19 and a ring from 18 to 20.
  const double rx = (r - l) / 2 - half, ry = (b - t) / 2 - half;
  const std::uint32_t pixel = PixelOf(color);
  Cover(
      l, t, r, b,
      [&](double x, double y) {
        return InEllipse(x, y, cx, cy, rx + half, ry + half) && !InEllipse(x, y, cx, cy, rx - half, ry - half);
      },
      [&](double, double) { return pixel; });
}

void TGdiCanvas::Save() { saved_.push_back(state_); }

void TGdiCanvas::Restore() {
  // A Restore without a matching Save changes nothing.
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void TGdiCanvas::Translate(int dx, int dy) {
  state_.transform = state_.transform.Then({1, 0, 0, 1, double(dx), double(dy)});
}

void TGdiCanvas::RotateAbout(double x, double y, double degrees) {
  // Counter-clockwise on the screen, whose y grows downwards.
  const double angle = -degrees * 3.14159265358979323846 / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  // Applied to a point from right to left: the centre moves to the origin, the turn is made, and
  // the centre moves back, so x, y stays where it was.
  state_.transform = state_.transform.Then({1, 0, 0, 1, x, y}).Then({c, s, -s, c, 0, 0}).Then({1, 0, 0, 1, -x, -y});
}

// The clip can only get smaller here; widening it again takes a Restore to an earlier Save.
void TGdiCanvas::ClipTo(const TRect& rect) {
  RECT& clip = state_.clip;
  clip.left = std::max<LONG>(clip.left, DeviceX(rect.left));
  clip.top = std::max<LONG>(clip.top, DeviceY(rect.top));
  clip.right = std::min<LONG>(clip.right, DeviceX(rect.right));
  clip.bottom = std::min<LONG>(clip.bottom, DeviceY(rect.bottom));
  // A rectangle wholly outside the clip would leave right before left; this makes it an empty
  // clip, in which nothing is drawn.
  clip.right = std::max(clip.right, clip.left);
  clip.bottom = std::max(clip.bottom, clip.top);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's fonts as GDI fonts.
#include "win32/Canvas.h"

#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <string>
#include <string_view>

namespace {

// The faces the windows were designed with, each drawn by the embedded free face of similar
// build that stands in for it, as on Linux; the dice's face is a wide display face, so its
// stand-in is widened by the percentage given, and a die keeps its size.
struct TStandIn {
  std::string_view standsFor;
  const wchar_t* family;
  int stretch;
};
constexpr TStandIn kStandIns[] = {
    {"MS Sans Serif", L"Liberation Sans", 100},
    {"Courier", L"Liberation Mono", 100},
    {"Vineta BT", L"Leckerli One", 124},
};

HFONT MakeFont(const TFont& font, int height, int width, int escapement, const std::wstring& family) {
  return CreateFontW(height, width, escapement, escapement, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                     (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                     DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                     family.c_str());
}

} // namespace

HFONT NewGdiFont(const TFont& font, int scale, int escapement) {
  const TStandIn* standIn = nullptr;
  for (const TStandIn& s : kStandIns)
    if (s.standsFor == font.Name) standIn = &s;
  const std::wstring family = standIn ? std::wstring(standIn->family) : Widen(font.Name);
  // A font's height means here what it means to GDI: negative for the characters alone,
  // positive for the whole cell.
  const int height = font.Height * scale;
  HFONT made = MakeFont(font, height, 0, escapement, family);
  if (made && standIn && standIn->stretch != 100) {
    // GDI widens a face by the average width asked for, against its own.
    int average = 0;
    if (HDC dc = CreateCompatibleDC(nullptr)) {
      HGDIOBJ old = SelectObject(dc, made);
      TEXTMETRICW metrics{};
      if (GetTextMetricsW(dc, &metrics)) average = metrics.tmAveCharWidth;
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (average > 0) {
      DeleteObject(made);
      made = MakeFont(font, height, MulDiv(average, standIn->stretch, 100), escapement, family);
    }
  }
  if (!made) ThrowLastError("CreateFontW(" + font.Name + ")");
  return made;
}

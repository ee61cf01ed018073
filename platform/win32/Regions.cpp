// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' shapes as the system's regions, and the pointer let free again after a menu.
#include "win32/PointerConfinement.h"
#include "win32/Window.h"

#include "graphics/RegionData.h"
#include "win32/Win32Error.h"

#include <algorithm>
#include <cstring>
#include <vector>

HRGN CreateRegionFromMask2(std::string_view mask2, int scale) {
  // Parsing checks the block; it goes to the system as it is stored, after its byte count,
  // copied only to align it.
  if (!ParseMask2(mask2)) return nullptr;
  std::vector<DWORD> block((mask2.size() - 4 + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(block.data(), mask2.data() + 4, mask2.size() - 4);
  const XFORM doubled{float(scale), 0, 0, float(scale), 0, 0};
  HRGN region = ExtCreateRegion(scale == 1 ? nullptr : &doubled, DWORD(mask2.size() - 4),
                                reinterpret_cast<const RGNDATA*>(block.data()));
  if (!region) ThrowLastError("ExtCreateRegion");
  return region;
}

void ResetPointerConfinement() {
  RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Smaller than the screen, or the system sees no change; the pointer lies inside, so it stays.
  POINT at{};
  GetCursorPos(&at);
  RECT clip = screen;
  if (at.y < (screen.top + screen.bottom) / 2)
    --clip.bottom;
  else
    ++clip.top;
  ClipCursor(&clip);
  ClipCursor(nullptr);
}

HRGN CreateRegionFromRects(const std::vector<TRect>& rects, int scale) {
  if (rects.empty()) return nullptr;
  // A region block of its own: the header, then the rectangles, all in device pixels.
  std::vector<DWORD> block((sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT) + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(rects.size());
  data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  RECT bounds{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom};
  auto* out = reinterpret_cast<RECT*>(data->Buffer);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    out[i] = {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
    bounds = {std::min<LONG>(bounds.left, r.left), std::min<LONG>(bounds.top, r.top),
              std::max<LONG>(bounds.right, r.right), std::max<LONG>(bounds.bottom, r.bottom)};
  }
  data->rdh.rcBound = {bounds.left * scale, bounds.top * scale, bounds.right * scale, bounds.bottom * scale};
  HRGN region = ExtCreateRegion(nullptr, DWORD(sizeof(RGNDATAHEADER) + data->rdh.nRgnSize), data);
  if (!region) ThrowLastError("ExtCreateRegion");
  return region;
}

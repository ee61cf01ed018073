// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include "graphics/RegionData.h"

#include <QRegion>

#include <cstdlib>
#include <string_view>

namespace fuzz {

int RegionData(const uint8_t* data, size_t size) {
  std::optional<::RegionData> region;
  try {
    region = ParseMask2(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ERegionError&) {
    return 0;
  }
  if (!region) return 0;
  // Accepted data builds the window shape the way the about card does, and written again it
  // reads back as the same rectangles.
  QRegion shape;
  for (const RegionRect& r : region->rects) {
    if (r.left >= r.right || r.top >= r.bottom) std::abort();
    shape += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  }
  if (!region->rects.empty()) {
    const std::optional<::RegionData> again = ParseMask2(BuildMask2(region->rects));
    if (!again || again->rects != region->rects) std::abort();
  }
  return 0;
}

} // namespace fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Exception.h"

#include "core/Bitmap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One rectangle of a window-shape region; right and bottom are exclusive.
struct RegionRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const RegionRect&) const = default;
};

struct RegionData {
  RegionRect bounds;
  std::vector<RegionRect> rects;
};

// Raised for stored region data that is malformed.
class ERegionError : public Exception {
public:
  using Exception::Exception;
};

// Parses the stored form of a window shape: a 32-bit byte count followed by a rectangle-list
// region block. A count of 0 means the window keeps its rectangular shape (nullopt).
std::optional<RegionData> ParseMask2(std::string_view data);

// Builds the stored form from a banded rectangle list; an empty list gives the "no region" form.
std::string BuildMask2(const std::vector<RegionRect>& rects);

// Scans a mask picture row by row and returns the pixels of colour `inside` as banded
// rectangles: one rectangle per horizontal run, identical neighbouring rows merged into one band.
std::vector<RegionRect> RegionRectsFromMask(const TBitmap32& mask, TPixel inside);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Points, sizes and rectangles in pixels, as the layer speaks of them to every backend.

struct TPoint {
  int x = 0;
  int y = 0;

  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as in a region's rectangles.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static TRect FromSize(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const TRect&) const = default;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(Canvas, FillsInLogicalPixels) {
  DibSurface surface;
  surface.Resize(8, 8);
  GdiCanvas canvas(surface, 2);
  canvas.Fill({0, 0, 4, 4}, clBlack);
  canvas.Fill({1, 1, 1, 2}, clRed);
  EXPECT_EQ(surface.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(surface.Pixels()[2 * 8 + 2], 0xFFFF0000u);
  EXPECT_EQ(surface.Pixels()[5 * 8 + 3], 0xFFFF0000u);
  EXPECT_EQ(surface.Pixels()[6 * 8 + 2], 0xFF000000u);
}

} // namespace

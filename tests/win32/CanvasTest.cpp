// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(Canvas, FillsInLogicalPixels) {
  DibSurface surface;
  surface.Resize(8, 8);
  GdiCanvas canvas(surface, 2);
  canvas.Fill({0, 0, 4, 4}, clBlack);
  canvas.Fill({1, 1, 2, 3}, clRed);
  EXPECT_EQ(surface.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(surface.Pixels()[2 * 8 + 2], 0xFFFF0000u);
  EXPECT_EQ(surface.Pixels()[5 * 8 + 3], 0xFFFF0000u);
  EXPECT_EQ(surface.Pixels()[6 * 8 + 2], 0xFF000000u);
}

// Fixed colours are stored blue-high; system colours are the standard scheme's, whatever the
// system's own scheme says.
TEST(Canvas, ColoursResolveToTheStandardScheme) {
  const std::pair<TColor, std::uint32_t> cases[] = {
      {clRed, 0xFFFF0000u},        {clLime, 0xFF00FF00u},     {clAqua, 0xFF00FFFFu},
      {clGray, 0xFF808080u},       {0x00123456, 0xFF563412u}, {clWindowFrame, 0xFF000000u},
      {clWindowText, 0xFF000000u}, {clBtnFace, 0xFFC0C0C0u},  {clWindow, 0xFFFFFFFFu},
  };
  for (const auto& [colour, pixel] : cases) EXPECT_EQ(PixelOf(colour), pixel) << std::hex << colour;
}

TEST(Canvas, PicturesAreCopiedExactlyAndTheirSeeThroughColourIsLeft) {
  DibSurface surface;
  surface.Resize(6, 4);
  GdiCanvas canvas(surface, 1);
  canvas.Fill({0, 0, 6, 4}, clBlue);
  const std::uint32_t key = 0xFF00FF00u;
  const std::uint32_t pixels[] = {0xFF102030u, key, 0x00405060u, key, 0xFFAABBCCu, 0xFF010203u};
  canvas.Blit({3, 2, 3, pixels}, {1, 1}, 1, key);
  const std::uint32_t blue = 0xFF0000FFu;
  const std::uint32_t* row1 = surface.Pixels() + 6;
  const std::uint32_t* row2 = surface.Pixels() + 12;
  EXPECT_EQ(row1[0], blue);
  EXPECT_EQ(row1[1], 0xFF102030u);
  EXPECT_EQ(row1[2], blue);
  EXPECT_EQ(row1[3], 0xFF405060u);
  EXPECT_EQ(row2[1], blue);
  EXPECT_EQ(row2[2], 0xFFAABBCCu);
  EXPECT_EQ(row2[4], blue);
  // Opaque, the see-through colour is drawn like any other.
  canvas.Blit({3, 2, 3, pixels}, {1, 1}, 1, std::nullopt);
  EXPECT_EQ(row1[2], key);
}

// A 1x picture on a 2x window covers four device pixels a pixel; a 2x picture on a 2x window
// is copied one to one into half its size in logical pixels. Both clip at the edges.
TEST(Canvas, PicturesAreScaledToTheWindow) {
  DibSurface surface;
  surface.Resize(4, 4);
  GdiCanvas canvas(surface, 2);
  const std::uint32_t small[] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  canvas.Blit({2, 2, 2, small}, {1, 1}, 1, std::nullopt);
  EXPECT_EQ(surface.Pixels()[2 * 4 + 2], 0xFF000001u);
  EXPECT_EQ(surface.Pixels()[3 * 4 + 3], 0xFF000001u);
  std::uint32_t large[16];
  for (std::uint32_t i = 0; i < 16; ++i) large[i] = 0xFF000100u + i;
  canvas.Blit({4, 4, 4, large}, {0, 0}, 2, std::nullopt);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(surface.Pixels()[i], large[i]);
  canvas.Blit({4, 4, 4, large}, {-1, -1}, 2, std::nullopt);
  EXPECT_EQ(surface.Pixels()[0], large[2 * 4 + 2]);
}

// Antialiased: the edge is blended, the inside solid, the corners of the bounds untouched.
TEST(Canvas, EllipsesAreAntialiasedInsideTheirBounds) {
  DibSurface surface;
  surface.Resize(41, 31);
  GdiCanvas canvas(surface, 1);
  canvas.Fill({0, 0, 41, 31}, clBlack);
  canvas.Ellipse({0, 0, 41, 31}, clWhite);
  const auto at = [&](int x, int y) { return surface.Pixels()[y * 41 + x] & 0xFF; };
  EXPECT_EQ(at(20, 15), 255u);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(40, 30), 0u);
  int partial = 0;
  for (int x = 0; x < 41; ++x) partial += at(x, 3) > 0 && at(x, 3) < 255;
  EXPECT_GE(partial, 2);
}

} // namespace

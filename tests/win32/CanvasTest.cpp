// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Canvas.h"
#include "drawing/TPicture.h"
#include "win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A surface of one colour and a canvas on it.
struct Drawn {
  DibSurface surface;
  TGdiCanvas canvas;
  Drawn(int width, int height, int scale, TColor background = clBlack)
      : canvas((Resize(width, height), surface), scale) {
    canvas.FillRect({0, 0, width, height}, background);
  }
  DibSurface& Resize(int width, int height) {
    surface.Resize(width, height);
    return surface;
  }
  std::uint32_t At(int x, int y) const { return surface.Pixels()[y * surface.Width() + x] | 0xFF000000u; }
};

TPicture PictureOf(int width, int height, std::vector<TPixel> pixels, int scale = 1) {
  TBitmap32 bitmap(width, height);
  std::copy(pixels.begin(), pixels.end(), bitmap.Data());
  return TPicture::FromBitmap(std::move(bitmap), scale);
}

TEST(Canvas, FillsInLogicalPixels) {
  Drawn d(8, 8, 2);
  d.canvas.FillRect({1, 1, 2, 3}, clRed);
  EXPECT_EQ(d.At(0, 0), 0xFF000000u);
  EXPECT_EQ(d.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(d.At(3, 5), 0xFFFF0000u);
  EXPECT_EQ(d.At(2, 6), 0xFF000000u);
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

// See-through, the picture's bottom-left colour leaves what is beneath; opaque, it is drawn like
// any other. Pixels a picture holds clear (a cut-out's) always leave it.
TEST(Canvas, PicturesAreCopiedExactlyAndTheirSeeThroughColourIsLeft) {
  const std::uint32_t key = 0xFF00FF00u, blue = 0xFF0000FFu;
  const TPicture picture = PictureOf(3, 2, {0xFF102030u, key, 0x00000000u, key, 0xFFAABBCCu, 0xFF010203u});
  Drawn d(6, 4, 1, clBlue);
  d.canvas.DrawPicture({1, 1}, picture, 1, true);
  const std::uint32_t seeThrough[2][3] = {{0xFF102030u, blue, blue}, {blue, 0xFFAABBCCu, 0xFF010203u}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(d.At(1 + x, 1 + y), seeThrough[y][x]) << x << "," << y;
  EXPECT_EQ(d.At(0, 0), blue);
  d.canvas.DrawPicture({1, 1}, picture, 1, false);
  EXPECT_EQ(d.At(2, 1), key);
  EXPECT_EQ(d.At(3, 1), blue);
}

// A 1x picture on a 2x window covers four device pixels a pixel; a 2x picture on a 2x window
// is copied one to one into half its size in logical pixels. Both clip at the edges.
TEST(Canvas, PicturesAreScaledToTheWindow) {
  Drawn d(4, 4, 2);
  d.canvas.DrawPicture({1, 1}, PictureOf(2, 2, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}), 1, false);
  EXPECT_EQ(d.At(2, 2), 0xFF000001u);
  EXPECT_EQ(d.At(3, 3), 0xFF000001u);
  std::vector<TPixel> large(16);
  for (std::uint32_t i = 0; i < 16; ++i) large[i] = 0xFF000100u + i;
  const TPicture sharp = PictureOf(4, 4, large, 2);
  EXPECT_EQ(sharp.Width(), 2);
  d.canvas.DrawPicture({0, 0}, sharp, 2, false);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.At(i % 4, i / 4), large[i]);
  d.canvas.DrawPicture({-1, -1}, sharp, 2, false);
  EXPECT_EQ(d.At(0, 0), large[2 * 4 + 2]);
  // On a 1x window the 2x picture takes every other pixel.
  Drawn ordinary(2, 2, 1);
  ordinary.canvas.DrawPicture({0, 0}, sharp, 1, false);
  EXPECT_EQ(ordinary.At(1, 1), large[2 * 4 + 2]);
}

// A part, as the digits and the animations draw one cell of a strip.
TEST(Canvas, APartOfAPictureIsDrawnAtThePoint) {
  const TPicture strip = PictureOf(4, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});
  Drawn d(4, 1, 1);
  d.canvas.DrawPicturePart({0, 0}, strip, 1, false, TRect::FromSize(2, 0, 2, 1));
  EXPECT_EQ(d.At(0, 0), 0xFF000003u);
  EXPECT_EQ(d.At(1, 0), 0xFF000004u);
  EXPECT_EQ(d.At(2, 0), 0xFF000000u);
}

// The pictures read the program's resources: the JPEGs as the build decoded them, the twice-size
// ones beside the ordinary ones.
TEST(Canvas, PicturesFromTheResourcesAreDrawnAtTheWindowsScale) {
  const TPicture checker = TPicture::FromAsset("checker-blue.bmp");
  ASSERT_EQ(checker.Width(), 64);
  ASSERT_EQ(checker.Height(), 62);
  const TPicture::TScaled sharp = checker.At(2, true);
  ASSERT_EQ(sharp.scale, 2);
  ASSERT_EQ(sharp.bitmap.Size(), (TSize{128, 124}));
  EXPECT_EQ(sharp.bitmap.At(0, 123), 0u) << "the see-through corner";
  Drawn d(128, 124, 2, clRed);
  d.canvas.DrawPicture({0, 0}, checker, 2, true);
  EXPECT_EQ(d.At(0, 123), 0xFFFF0000u);
  EXPECT_EQ(d.At(64, 62), sharp.bitmap.At(64, 62));
  const TPicture board = TPicture::FromAsset("board.jpg");
  EXPECT_FALSE(board.Image().Empty());
  EXPECT_EQ(board.Image().Size(), (TSize{board.Width(), board.Height()}));
}

TEST(Canvas, SaveAndRestoreBracketTheCoordinatesAndTheClip) {
  Drawn d(8, 8, 2);
  d.canvas.Save();
  d.canvas.Translate(1, 1);
  d.canvas.ClipTo({0, 0, 1, 2});
  d.canvas.FillRect({-1, -1, 4, 4}, clWhite);
  d.canvas.Restore();
  EXPECT_EQ(d.At(1, 1), 0xFF000000u);
  EXPECT_EQ(d.At(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(d.At(3, 5), 0xFFFFFFFFu);
  EXPECT_EQ(d.At(4, 2), 0xFF000000u) << "clipped";
  EXPECT_EQ(d.At(2, 6), 0xFF000000u) << "clipped";
  d.canvas.FillRect({0, 0, 1, 1}, clRed);
  EXPECT_EQ(d.At(0, 0), 0xFFFF0000u);
}

// The frame comes in the Linux build's order: the bottom-left and top-right corners take the
// second colour; the rectangle shrinks by the width.
TEST(Canvas, AFrameShrinksItsRectangle) {
  Drawn d(6, 6, 1);
  TRect r{0, 0, 6, 6};
  d.canvas.Frame3D(r, clWhite, clRed, 2);
  EXPECT_EQ(r, (TRect{2, 2, 4, 4}));
  EXPECT_EQ(d.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(d.At(5, 0), 0xFFFF0000u);
  EXPECT_EQ(d.At(0, 5), 0xFFFF0000u);
  EXPECT_EQ(d.At(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(d.At(2, 2), 0xFF000000u);
  d.canvas.Bevel(r, bvLowered, 1, clBlack);
  EXPECT_EQ(r, (TRect{3, 3, 3, 3}));
  EXPECT_EQ(d.At(2, 2), PixelOf(clBtnShadow));
  EXPECT_EQ(d.At(3, 3), PixelOf(clBtnHighlight));
}

// Smooth, the edge is blended; unsmooth every pixel is the face or the background. Either way
// the inside is solid and the corners of the bounds untouched.
TEST(Canvas, RoundFacesAreSmoothOnlyWhenAsked) {
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "unsmooth");
    Drawn d(41, 31, 1);
    d.canvas.SetSmooth(smooth);
    d.canvas.FillButtonFace({0, 0, 41, 31}, clWhite, false, false);
    EXPECT_EQ(d.At(20, 15), 0xFFFFFFFFu);
    EXPECT_EQ(d.At(0, 0), 0xFF000000u);
    EXPECT_EQ(d.At(40, 30), 0xFF000000u);
    int partial = 0;
    for (int x = 0; x < 41; ++x) partial += (d.At(x, 3) & 0xFF) > 0 && (d.At(x, 3) & 0xFF) < 255;
    if (smooth)
      EXPECT_GE(partial, 2);
    else
      EXPECT_EQ(partial, 0);
  }
}

TEST(Canvas, ShapedFacesRingsAndOutlines) {
  Drawn d(40, 40, 1);
  d.canvas.FillButtonFace({0, 0, 40, 40}, clBtnFace, true, false);
  // Lit from the top left: lighter there than at the bottom right.
  EXPECT_GT(d.At(12, 12) & 0xFF, d.At(30, 30) & 0xFF);
  Drawn pressed(40, 40, 1);
  pressed.canvas.FillButtonFace({0, 0, 40, 40}, clBtnFace, true, true);
  EXPECT_LT(pressed.At(12, 12) & 0xFF, pressed.At(26, 26) & 0xFF);

  Drawn ring(40, 40, 1);
  ring.canvas.ShadeRing({0, 0, 40, 40}, 5, clWhite, clRed);
  EXPECT_EQ(ring.At(20, 20), 0xFF000000u) << "the inside of the ring is left";
  EXPECT_EQ(ring.At(8, 8), 0xFFFFFFFFu);
  EXPECT_EQ(ring.At(31, 31), 0xFFFF0000u);

  Drawn outline(21, 21, 1);
  outline.canvas.StrokeEllipse({0, 0, 21, 21}, clWhite);
  EXPECT_EQ(outline.At(10, 10), 0xFF000000u);
  EXPECT_EQ(outline.At(10, 0), 0xFFFFFFFFu);
  EXPECT_EQ(outline.At(20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(outline.At(0, 0), 0xFF000000u);
}

// The ink of a line of text, as the box around the pixels that are not the background.
TRect Ink(const Drawn& d) {
  TRect ink{d.surface.Width(), d.surface.Height(), 0, 0};
  for (int y = 0; y < d.surface.Height(); ++y)
    for (int x = 0; x < d.surface.Width(); ++x)
      if (d.At(x, y) != 0xFF000000u)
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
  return ink;
}

// Text lies in the cell the backend measures for it, at the window's scale, and turns with the
// coordinates.
TEST(Canvas, TextLiesInItsMeasuredCellAndTurns) {
  Win32Backend backend;
  TFont font;
  font.Name = "Liberation Sans";
  font.Height = -20;
  const TTextExtent extent = backend.MeasureText(font, "Tabula");
  ASSERT_GT(extent.width, 20);
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Drawn d(200 * scale, 200 * scale, scale);
    d.canvas.DrawText({10, 20}, "Tabula", font, clWhite);
    const TRect ink = Ink(d);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 10 * scale);
    EXPECT_GE(ink.top, 20 * scale);
    EXPECT_LE(ink.right, (10 + extent.width + 1) * scale);
    EXPECT_LE(ink.bottom, (20 + extent.height) * scale);
    EXPECT_GT(ink.Width(), ink.Height());
  }
  Drawn turned(200, 200, 1);
  turned.canvas.RotateAbout(100, 100, 90);
  turned.canvas.DrawText({100, 100}, "Tabula", font, clWhite);
  const TRect ink = Ink(turned);
  ASSERT_FALSE(ink.Empty());
  // A quarter turn counter-clockwise: the line runs upwards from the point.
  SCOPED_TRACE(testing::Message() << "ink " << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom);
  EXPECT_GT(ink.Height(), ink.Width());
  EXPECT_LE(ink.bottom, 101);
  EXPECT_GE(ink.left, 100);
}

} // namespace

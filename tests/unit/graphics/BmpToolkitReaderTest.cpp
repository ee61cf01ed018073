// SPDX-License-Identifier: GPL-3.0-or-later
// The files the encoders write must be valid beyond our own decoder: an independent reader,
// the toolkit's, must see the same pixels. This is the one codec test that needs the toolkit.
#include "graphics/BmpCodec.h"
#include "qt/Convert.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

TBitmap32 ReadByTheToolkit(const std::string& file) { return ToBitmap(QImage::fromData(ToQByteArray(file), "BMP")); }

} // namespace

TEST(BmpCodec, TwentyFourBitFilesReadTheSameInAnIndependentReader) {
  for (int width : {1, 2, 3, 4, 5, 7, 13}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const TBitmap32 original = test_pictures::Pattern(width, 3);
    EXPECT_EQ(ReadByTheToolkit(EncodeBmp24(original)), original);
  }
}

TEST(BmpCodec, SixteenColourFilesReadTheSameInAnIndependentReader) {
  for (int width : {1, 2, 3, 8, 9, 31}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const TBitmap32 original = test_pictures::PalettePattern(width, 5);
    EXPECT_EQ(ReadByTheToolkit(EncodeBmp4(original, test_pictures::kPalette)), original);
  }
}

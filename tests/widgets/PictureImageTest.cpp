// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit draws a picture from an image made of the picture's own pixels: made once, shared
// by every copy, opaque where the picture is, and blended only where it has to be.

#include "qt/PictureImage.h"
#include "drawing/TPicture.h"

#include <gtest/gtest.h>

TEST(PictureImage, CopiesShareOneDecodeAndOneImageOfTheSamePixels) {
  const TPicture one = TPicture::FromAsset("digits.bmp");
  const TPicture two = TPicture::FromAsset("digits.bmp");
  EXPECT_EQ(&one.Image(), &two.Image());
  const QImage& image = QtImageAt(one, 1, false);
  EXPECT_EQ(&image, &QtImageAt(two, 1, false));
  EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(one.Image().Data())) << "the pixels were copied";
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  const QImage& seeThrough = QtImageAt(two, 1, true);
  EXPECT_EQ(seeThrough.constBits(), reinterpret_cast<const uchar*>(one.Transparent().Data()));
  EXPECT_EQ(seeThrough.format(), QImage::Format_ARGB32_Premultiplied);
}

// The see-through colour is the bottom-left pixel's, whatever its alpha says; a picture made of
// a bitmap with clear pixels is blended wherever it is drawn, and one of twice the pixels covers
// half its size.
TEST(PictureImage, SeeThroughAndClearPixels) {
  const TPixel key = PixelRgb(0, 255, 0), other = PixelRgb(10, 20, 30);
  TBitmap32 keyed(2, 2, key);
  keyed.Row(0)[1] = other;
  keyed.Row(1)[0] = key & 0x00FFFFFFu;
  const TPicture picture = TPicture::FromBitmap(keyed);
  EXPECT_FALSE(picture.Opaque());
  const TBitmap32& through = picture.Transparent();
  EXPECT_EQ(through.At(0, 0), 0u);
  EXPECT_EQ(through.At(1, 0), other);
  EXPECT_EQ(through.At(0, 1), 0u);
  EXPECT_EQ(QtImageAt(picture, 1, false).format(), QImage::Format_ARGB32_Premultiplied);

  const TPicture twice = TPicture::FromBitmap(TBitmap32(8, 6, other), 2);
  EXPECT_EQ(twice.Width(), 4);
  EXPECT_EQ(twice.Height(), 3);
  EXPECT_TRUE(twice.Opaque());
  const QImage& image = QtImageAt(twice, 1, false);
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.deviceIndependentSize(), QSizeF(4, 3));
  EXPECT_TRUE(QtImageAt(TPicture(), 2, true).isNull());
}

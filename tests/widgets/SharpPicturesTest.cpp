// SPDX-License-Identifier: GPL-3.0-or-later
// High-density screens get the pictures drawn at twice the size; ordinary ones never see them.

#include "drawing/TPicture.h"
#include "qt/PictureImage.h"

#include <gtest/gtest.h>

TEST(SharpPictures, OnlyAScreenOfRatioOneAndAHalfOrMoreGetsTheTwiceSizePicture) {
  const TPicture checker = TPicture::FromAsset("checker-blue.bmp");
  EXPECT_EQ(checker.Sharp(1.0, true), nullptr);
  EXPECT_EQ(checker.Sharp(1.25, false), nullptr);
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    const QImage* sharp = &QtImageAt(checker, TPicture::ScaleFor(1.5), transparent);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->size(), QSize(128, 124));
    // Drawn at its device pixel ratio, it covers the checker's own 64 x 62.
    EXPECT_EQ(sharp->devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp->deviceIndependentSize(), QSizeF(64, 62));
    EXPECT_EQ(qAlpha(sharp->pixel(0, sharp->height() - 1)), transparent ? 0 : 255);
    EXPECT_EQ(qAlpha(sharp->pixel(64, 62)), 255);
  }
  EXPECT_EQ(checker.Sharp(2.0, true), checker.Sharp(3.0, true));
}

TEST(SharpPictures, APictureWithoutATwiceSizeFileHasNone) {
  const TPicture made = TPicture::FromBitmap(TBitmap32(8, 8));
  EXPECT_EQ(made.Sharp(2.0, false), nullptr);
  EXPECT_EQ(TPicture().Sharp(2.0, true), nullptr);
}

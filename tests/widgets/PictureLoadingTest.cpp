// SPDX-License-Identifier: GPL-3.0-or-later
// A picture reads only its header when loaded and its pixels when first drawn; both must agree
// with the file, however the program's resources hold it.

#include "drawing/TPicture.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "qt/Convert.h"
#include "qt/PictureImage.h"

#include <QDirIterator>
#include <QResource>

#include <gtest/gtest.h>

TEST(PictureLoading, EveryShippedPictureHasTheSizeAndPixelsOfItsFile) {
  int pictures = 0;
  int packed = 0;
  for (QDirIterator it(QStringLiteral(":/assets"), {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}); it.hasNext();) {
    const QString path = it.next();
    const String file = it.fileName().toStdString();
    SCOPED_TRACE(file);
    const QResource resource(path);
    if (resource.compressionAlgorithm() != QResource::NoCompression) ++packed;
    const QByteArray bytes = resource.uncompressedData();
    const QImage expected = ToQImage(file.ends_with(".jpg") ? DecodeJpeg(BytesOf(bytes)) : DecodeBmp(BytesOf(bytes)));
    const TPicture picture = TPicture::FromAsset(file);
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), expected.size());
    EXPECT_EQ(QtImageAt(picture, 1, false), expected);
    ++pictures;
  }
  // The resources hold the bitmaps packed, so the header of a packed picture was read above.
  EXPECT_GT(pictures, 0);
  EXPECT_GT(packed, 0);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/JpegCodec.h"
#include "ToolkitBridge.h"
#include "graphics/PictureError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

QImage Smooth(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(40 + 160 * x / width, 200 - 120 * y / height, 90));
  return image;
}

int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max(
          {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// Our encoder writes only baseline colour pictures, so the grayscale and progressive samples are
// made with libjpeg itself. A grayscale image gives a one-component file.
QByteArray LibjpegFile(const QImage& image, bool progressive) {
  const bool gray = image.format() == QImage::Format_Grayscale8;
  const QImage rows = gray ? image : image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(rows.width());
  info.image_height = JDIMENSION(rows.height());
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(rows.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return out;
}

// Dark on the left half, light on the right.
QByteArray GrayJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.scanLine(y)[x] = uchar(x < width / 2 ? 30 : 220);
  return LibjpegFile(image, false);
}

std::string DecodeError(const QByteArray& file) {
  try {
    DecodeJpeg(file);
  } catch (const EPictureError& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

TEST(JpegCodec, RoundTripKeepsSizeAndColoursClose) {
  for (QSize size : {QSize(1, 1), QSize(37, 23), QSize(64, 48)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const QImage original = Smooth(size.width(), size.height());
    const QByteArray file = EncodeJpeg(original, 95);
    ASSERT_GE(file.size(), 4);
    EXPECT_EQ(uchar(file[0]), 0xFF);
    EXPECT_EQ(uchar(file[1]), 0xD8);
    const QImage decoded = DecodeJpeg(file);
    ASSERT_EQ(decoded.size(), original.size());
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    EXPECT_LE(LargestDifference(decoded, original), 12);
  }
}

TEST(JpegCodec, LowerQualityGivesASmallerFile) {
  QImage noisy(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * y) % 256, (y * 57) % 256));
  EXPECT_LT(EncodeJpeg(noisy, 30).size(), EncodeJpeg(noisy, 95).size());
}

TEST(JpegCodec, GrayscaleBecomesEqualRgb) {
  const QImage decoded = DecodeJpeg(GrayJpeg(16, 8));
  ASSERT_EQ(decoded.size(), QSize(16, 8));
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
  const QRgb dark = decoded.pixel(2, 4);
  const QRgb light = decoded.pixel(13, 4);
  EXPECT_EQ(qRed(dark), qGreen(dark));
  EXPECT_EQ(qRed(dark), qBlue(dark));
  EXPECT_NEAR(qRed(dark), 30, 6);
  EXPECT_NEAR(qRed(light), 220, 6);
}

TEST(JpegCodec, EncoderRefusesWhatItCannotWrite) {
  EXPECT_THROW(EncodeJpeg(QImage(), 90), EPictureError);
  EXPECT_THROW(EncodeJpeg(Smooth(4, 4), 0), EPictureError);
  EXPECT_THROW(EncodeJpeg(Smooth(4, 4), 101), EPictureError);
  // Refused by libjpeg itself once it has started; under the leak checker this also shows
  // that the output buffer is freed on that path.
  try {
    EncodeJpeg(Smooth(70000, 1), 90);
    ADD_FAILURE() << "a picture wider than JPEG allows was encoded";
  } catch (const EPictureError& e) {
    EXPECT_NE(std::string(e.what()).find("65500"), std::string::npos) << e.what();
  }
}

TEST(JpegCodec, OutputMuchLargerThanTheFirstBufferComesOutWhole) {
  QImage noisy(600, 400, QImage::Format_RGB32);
  unsigned seed = 1;
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      noisy.setPixel(x, y, qRgb(seed >> 24, (seed >> 16) & 0xFF, (seed >> 8) & 0xFF));
    }
  const QByteArray file = EncodeJpeg(noisy, 100);
  ASSERT_GT(file.size(), 4 * 64 * 1024);
  EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 2]), 0xFF) << "the end-of-image marker is missing";
  EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 1]), 0xD9) << "the end-of-image marker is missing";
  const QImage decoded = DecodeJpeg(file);
  EXPECT_EQ(decoded.size(), noisy.size());
}

TEST(JpegCodec, DataLibjpegRejectsBecomesAnErrorAndLeavesTheProcessRunning) {
  const QByteArray good = EncodeJpeg(Smooth(40, 30), 90);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Smooth(8, 8).save(&buffer, "PNG");
  }
  QByteArray garbageAfterStart = good.left(2);
  garbageAfterStart.append("this is not a marker segment at all");
  garbageAfterStart.append(good.mid(2));
  QByteArray badLength = good;
  // The first segment after the start marker now claims a length of 1, shorter than its own field.
  badLength[4] = '\0';
  badLength[5] = '\1';

  struct Case {
    const char* name;
    QByteArray file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", QByteArray(), "JPEG: Empty input file"},
      {"a PNG", png, "JPEG: Not a JPEG file: starts with 0x89 0x50"},
      {"only the start marker", good.left(2), "JPEG: Premature end of JPEG file"},
      {"cut in the headers", good.left(60), "JPEG: Premature end of JPEG file"},
      {"cut in the scan", good.left(good.size() - 100), "JPEG: Premature end of JPEG file"},
      {"garbage after the start marker", garbageAfterStart, "extraneous bytes before marker"},
      {"segment length below 2", badLength, "JPEG: Corrupt JPEG data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = DecodeError(c.file);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  EXPECT_EQ(DecodeJpeg(good).size(), QSize(40, 30));
}

namespace {

// A small colour picture whose frame header is then made to claim another size.
QByteArray WithClaimedSize(QByteArray file, int width, int height) {
  for (qsizetype i = 0; i + 8 < file.size(); ++i) {
    const auto marker = uchar(file[i + 1]);
    if (uchar(file[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
      file[i + 5] = char(height >> 8);
      file[i + 6] = char(height & 0xFF);
      file[i + 7] = char(width >> 8);
      file[i + 8] = char(width & 0xFF);
      return file;
    }
  }
  ADD_FAILURE() << "no frame header";
  return file;
}

QByteArray ProgressiveJpeg(int width, int height) { return LibjpegFile(Smooth(width, height), true); }

} // namespace

// A file of a few hundred bytes must not make the decoder reserve gigabytes: the size its
// header claims is refused before libjpeg allocates anything for the picture.
TEST(JpegCodec, RefusesAHugeClaimedSizeFromTheHeader) {
  const QByteArray progressive = ProgressiveJpeg(24, 16);
  const QByteArray baseline = EncodeJpeg(Smooth(24, 16), 90);
  ASSERT_EQ(DecodeJpeg(progressive).size(), QSize(24, 16));
  struct Case {
    const char* name;
    QByteArray file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"progressive, 65000 x 65000", WithClaimedSize(progressive, 65000, 65000),
       "JPEG: image of 65000 x 65000 is too large"},
      {"baseline, 65000 x 65000", WithClaimedSize(baseline, 65000, 65000), "JPEG: image of 65000 x 65000 is too large"},
      {"one side too long", WithClaimedSize(progressive, 20000, 8), "JPEG: image of 20000 x 8 is too large"},
      {"too many pixels", WithClaimedSize(progressive, 8000, 8000), "JPEG: image of 8000 x 8000 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(c.file), c.message);
  }
}

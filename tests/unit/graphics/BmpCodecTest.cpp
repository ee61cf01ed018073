// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/BmpCodec.h"
#include "ToolkitBridge.h"
#include "graphics/PictureError.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A hand-made bitmap file whose every header field can be set, including to nonsense.
struct BmpFile {
  uint32_t headerSize = 40;
  int32_t width = 2;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<QRgb> palette;
  QByteArray pixels;
  int64_t offBits = -1; // -1: right after the palette
  int64_t cutTo = -1;   // -1: keep the whole file

  QByteArray Bytes() const {
    QByteArray out;
    auto u16 = [&](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](uint32_t v) {
      for (int s = 0; s < 32; s += 8) out.append(char((v >> s) & 0xFF));
    };
    const uint32_t start = uint32_t(14 + headerSize + 4 * palette.size());
    out.append("BM", 2);
    u32(uint32_t(start + pixels.size()));
    u32(0);
    u32(offBits < 0 ? start : uint32_t(offBits));
    u32(headerSize);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(planes);
    u16(bitsPerPixel);
    u32(compression);
    u32(uint32_t(pixels.size()));
    u32(2835);
    u32(2835);
    u32(coloursUsed);
    u32(0);
    out.append(QByteArray(qsizetype(headerSize) - 40, '\0'));
    for (QRgb c : palette) {
      out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    out.append(pixels);
    if (cutTo >= 0) out.truncate(qsizetype(cutTo));
    return out;
  }
};

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

// A picture with a different colour in every pixel, so a swapped row or channel shows.
QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (y * 53 + 7) & 0xFF, (x * y * 5 + 90) & 0xFF));
  return image;
}

const QList<QRgb> kPalette = {qRgb(0, 0, 0),     qRgb(255, 255, 0), qRgb(0, 0, 128),
                              qRgb(200, 30, 30), qRgb(0, 255, 0),   qRgb(255, 255, 255)};

QImage PalettePattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, kPalette[(x + 2 * y) % kPalette.size()]);
  return image;
}

std::string DecodeError(const QByteArray& file) {
  try {
    DecodeBmp(file);
  } catch (const EPictureError& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

TEST(BmpCodec, TwentyFourBitRoundTripPadsEveryRowToFourBytes) {
  for (int width : {1, 2, 3, 4, 5, 7, 13}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const QImage original = Pattern(width, 3);
    const QByteArray file = EncodeBmp24(original);
    const int stride = (width * 3 + 3) / 4 * 4;
    EXPECT_EQ(file.size(), 54 + stride * 3);
    EXPECT_EQ(DecodeBmp(file), original);
    // An independent reader must agree, so the files are valid beyond our own decoder.
    EXPECT_EQ(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32), original);
  }
}

TEST(BmpCodec, SixteenColourRoundTripWithOddWidths) {
  for (int width : {1, 2, 3, 8, 9, 31}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const QImage original = PalettePattern(width, 5);
    const QByteArray file = EncodeBmp4(original, kPalette);
    const int stride = (width + 7) / 8 * 4;
    EXPECT_EQ(file.size(), 54 + 4 * kPalette.size() + stride * 5);
    EXPECT_EQ(DecodeBmp(file), original);
    EXPECT_EQ(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32), original);
  }
}

TEST(BmpCodec, SixteenColourEncoderTakesTheNearestEntryForOtherColours) {
  QImage image(3, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(250, 240, 10));  // near yellow
  image.setPixel(1, 0, qRgb(10, 10, 110));   // near navy
  image.setPixel(2, 0, qRgb(240, 250, 245)); // near white
  const QImage decoded = DecodeBmp(EncodeBmp4(image, kPalette));
  EXPECT_EQ(decoded.pixel(0, 0), qRgb(255, 255, 0));
  EXPECT_EQ(decoded.pixel(1, 0), qRgb(0, 0, 128));
  EXPECT_EQ(decoded.pixel(2, 0), qRgb(255, 255, 255));
}

TEST(BmpCodec, SixteenColourEncoderRefusesUnusablePalettes) {
  EXPECT_THROW(EncodeBmp4(PalettePattern(2, 2), QList<QRgb>{}), EPictureError);
  EXPECT_THROW(EncodeBmp4(PalettePattern(2, 2), QList<QRgb>(17, qRgb(1, 2, 3))), EPictureError);
}

TEST(BmpCodec, TopDownFileKeepsItsFirstRowAtTheTop) {
  // 8 bits per pixel, 3 x 2, top-down: the first stored row is the picture's top row.
  BmpFile file;
  file.bitsPerPixel = 8;
  file.width = 3;
  file.height = -2;
  file.coloursUsed = 3;
  file.palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  file.pixels = Bytes({0, 1, 2, 0, /* next row */ 2, 2, 1, 0});
  const QImage image = DecodeBmp(file.Bytes());
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 255, 0));

  file.height = 2;
  const QImage bottomUp = DecodeBmp(file.Bytes());
  EXPECT_EQ(bottomUp.pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(bottomUp.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(BmpCodec, ReadsLargerInfoHeadersAndShortPalettes) {
  for (uint32_t headerSize : {108u, 124u}) {
    SCOPED_TRACE("header size " + std::to_string(headerSize));
    BmpFile file;
    file.headerSize = headerSize;
    file.bitsPerPixel = 4;
    file.width = 3;
    file.height = 1;
    file.coloursUsed = 2;
    file.palette = {qRgb(1, 2, 3), qRgb(250, 251, 252)};
    file.pixels = Bytes({0x10, 0x10, 0, 0});
    const QImage image = DecodeBmp(file.Bytes());
    EXPECT_EQ(image.pixel(0, 0), qRgb(250, 251, 252));
    EXPECT_EQ(image.pixel(1, 0), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(2, 0), qRgb(250, 251, 252));
  }
}

TEST(BmpCodec, RefusesBrokenFilesWithTheReason) {
  const BmpFile good = [] {
    BmpFile f;
    f.pixels = QByteArray(16, '\x40'); // 2 rows of 6 bytes padded to 8
    return f;
  }();
  ASSERT_EQ(DecodeError(good.Bytes()), "(no error)");

  auto with = [&](auto change) {
    BmpFile f = good;
    change(f);
    return f.Bytes();
  };
  struct Case {
    const char* name;
    QByteArray file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", QByteArray(), "BMP: not a bitmap file"},
      {"other magic", Bytes({'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}), "not a bitmap file"},
      {"only the magic", QByteArray("BM"), "truncated file header: need 18 bytes, have 2"},
      {"core header", with([](BmpFile& f) { f.headerSize = 12; }), "unsupported info header size 12"},
      {"cut in the info header", with([](BmpFile& f) { f.cutTo = 30; }),
       "truncated info header: need 54 bytes, have 30"},
      {"zero width", with([](BmpFile& f) { f.width = 0; }), "invalid size 0 x 2"},
      {"negative width", with([](BmpFile& f) { f.width = -2; }), "invalid size -2 x 2"},
      {"zero height", with([](BmpFile& f) { f.height = 0; }), "invalid size 2 x 0"},
      {"absurd size", with([](BmpFile& f) {
         f.width = 100000;
         f.height = 100000;
       }),
       "size 100000 x 100000 is too large"},
      {"most negative height", with([](BmpFile& f) { f.height = INT32_MIN; }), "too large"},
      {"two planes", with([](BmpFile& f) { f.planes = 2; }), "plane count is 2"},
      {"32 bits", with([](BmpFile& f) { f.bitsPerPixel = 32; }), "unsupported bit depth 32"},
      {"1 bit", with([](BmpFile& f) { f.bitsPerPixel = 1; }), "unsupported bit depth 1"},
      {"run-length coded", with([](BmpFile& f) { f.compression = 1; }), "unsupported compression 1"},
      {"palette too large", with([](BmpFile& f) {
         f.bitsPerPixel = 4;
         f.coloursUsed = 17;
       }),
       "palette of 17 colours is too large for 4 bits per pixel"},
      {"palette cut short", with([](BmpFile& f) {
         f.bitsPerPixel = 8;
         f.pixels.clear();
       }),
       "truncated palette: need 1078 bytes, have 54"},
      {"pixel offset in the header", with([](BmpFile& f) { f.offBits = 20; }),
       "pixel data offset 20 lies inside the headers (54 bytes)"},
      {"pixel offset past the end", with([](BmpFile& f) { f.offBits = 5000; }),
       "pixel data offset 5000 is beyond the end of the file (70 bytes)"},
      {"pixels cut short", with([](BmpFile& f) { f.cutTo = 54 + 13; }), "truncated pixel data: need 16 bytes, have 13"},
      {"last row without padding", with([](BmpFile& f) { f.pixels.chop(2); }),
       "truncated pixel data: need 16 bytes, have 14"},
      {"palette index out of range", with([](BmpFile& f) {
         f.bitsPerPixel = 4;
         f.coloursUsed = 2;
         f.palette = {qRgb(0, 0, 0), qRgb(9, 9, 9)};
         f.pixels = Bytes({0x01, 0, 0, 0, 0x15, 0, 0, 0});
       }),
       "pixel (1,0) uses palette index 5, but the palette has 2 colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = DecodeError(c.file);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.rfind("BMP: ", 0), 0u) << message;
  }
}

TEST(BmpCodec, EveryTruncationOfAValidFileIsRefused) {
  const QByteArray file = EncodeBmp4(PalettePattern(5, 3), kPalette);
  for (qsizetype length = 0; length < file.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    EXPECT_THROW(DecodeBmp(file.left(length)), EPictureError);
  }
}

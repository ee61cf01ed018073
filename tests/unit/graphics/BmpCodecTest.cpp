// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/BmpCodec.h"
#include "graphics/PictureError.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using test_pictures::Bytes;
using test_pictures::kPalette;
using test_pictures::PalettePattern;
using test_pictures::Pattern;

// A hand-made bitmap file whose every header field can be set, including to nonsense.
struct BmpFile {
  uint32_t headerSize = 40;
  int32_t width = 2;
  // A positive height stores the bottom row first, a negative one the top row first.
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  // 0 stands for the full palette of the bit depth, 256 entries at 8 bits.
  uint32_t coloursUsed = 0;
  std::vector<TPixel> palette;
  std::string pixels;
  int64_t offBits = -1; // -1: right after the palette
  int64_t cutTo = -1;   // -1: keep the whole file

  // Writes the file header, info header, palette and pixels in that order, with no check on the
  // fields, so that a test can produce a file the decoder must refuse.
  std::string Bytes() const {
    std::string out;
    auto u16 = [&](uint16_t v) {
      out.push_back(char(v & 0xFF));
      out.push_back(char(v >> 8));
    };
    // Low byte first, as the format stores its numbers.
    auto u32 = [&](uint32_t v) {
      for (int s = 0; s < 32; s += 8) out.push_back(char((v >> s) & 0xFF));
    };
    // Where the pixels begin: 14 + 40 = 54 for the default file without a palette. It follows the
    // headerSize given, even one the decoder does not support.
    const uint32_t start = uint32_t(14 + headerSize + 4 * palette.size());
    out.append("BM", 2);
    // Counted before cutTo is applied, so a cut file still claims its full length.
    u32(uint32_t(start + pixels.size()));
    u32(0);
    u32(offBits < 0 ? start : uint32_t(offBits));
    u32(headerSize);
    u32(uint32_t(width));
    // A negative height is written as its two's complement, so -2 becomes 0xFFFFFFFE.
    u32(uint32_t(height));
    u16(planes);
    u16(bitsPerPixel);
    u32(compression);
    u32(uint32_t(pixels.size()));
    u32(2835);
    u32(2835);
    u32(coloursUsed);
    u32(0);
    // The fields above fill 40 bytes; a larger header is made up with zeros, 68 of them for size
    // 108.
    if (headerSize > 40) out.append(std::size_t(headerSize) - 40, '\0');
    // Palette entries are stored as blue, green, red and a zero byte.
    for (TPixel c : palette) out += {char(BlueOf(c)), char(GreenOf(c)), char(RedOf(c)), '\0'};
    out += pixels;
    if (cutTo >= 0) out.resize(std::size_t(cutTo));
    return out;
  }
};

// Turns a refusal into its message, so that a case can check the reason and not just the failure.
// Any other type of exception passes through and fails the test.
std::string DecodeError(const std::string& file) {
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
    const TBitmap32 original = Pattern(width, 3);
    const std::string file = EncodeBmp24(original);
    // Three bytes a pixel, rounded up to a multiple of 4: width 5 needs 15 bytes and takes 16, so
    // its three rows make a file of 54 + 48 = 102 bytes.
    const int stride = (width * 3 + 3) / 4 * 4;
    EXPECT_EQ(file.size(), std::size_t(54 + stride * 3));
    EXPECT_EQ(DecodeBmp(file), original);
  }
}

TEST(BmpCodec, SixteenColourRoundTripWithOddWidths) {
  for (int width : {1, 2, 3, 8, 9, 31}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const TBitmap32 original = PalettePattern(width, 5);
    const std::string file = EncodeBmp4(original, kPalette);
    // Two pixels share a byte, so each 4 bytes hold up to 8 pixels: width 8 takes 4 bytes and
    // width 9 takes 8.
    const int stride = (width + 7) / 8 * 4;
    EXPECT_EQ(file.size(), 54 + 4 * kPalette.size() + std::size_t(stride * 5));
    EXPECT_EQ(DecodeBmp(file), original);
  }
}

TEST(BmpCodec, SixteenColourEncoderTakesTheNearestEntryForOtherColours) {
  TBitmap32 image(3, 1);
  image.Row(0)[0] = PixelRgb(250, 240, 10);  // near yellow
  image.Row(0)[1] = PixelRgb(10, 10, 110);   // near navy
  image.Row(0)[2] = PixelRgb(240, 250, 245); // near white
  // None of the three colours is in the palette exactly, so what comes back shows which entry the
  // encoder chose.
  const TBitmap32 decoded = DecodeBmp(EncodeBmp4(image, kPalette));
  EXPECT_EQ(decoded.At(0, 0), PixelRgb(255, 255, 0));
  EXPECT_EQ(decoded.At(1, 0), PixelRgb(0, 0, 128));
  EXPECT_EQ(decoded.At(2, 0), PixelRgb(255, 255, 255));
}

TEST(BmpCodec, SixteenColourEncoderRefusesUnusablePalettes) {
  EXPECT_THROW(EncodeBmp4(PalettePattern(2, 2), {}), EPictureError);
  // A 4-bit index reaches 16 entries, so 17 is the smallest palette that is too large.
  EXPECT_THROW(EncodeBmp4(PalettePattern(2, 2), std::vector<TPixel>(17, PixelRgb(1, 2, 3))), EPictureError);
}

TEST(BmpCodec, TopDownFileKeepsItsFirstRowAtTheTop) {
  // 8 bits per pixel, 3 x 2, top-down: the first stored row is the picture's top row.
  BmpFile file;
  file.bitsPerPixel = 8;
  file.width = 3;
  file.height = -2;
  file.coloursUsed = 3;
  file.palette = {PixelRgb(255, 0, 0), PixelRgb(0, 255, 0), PixelRgb(0, 0, 255)};
  // Three one-byte indices a row, then one byte of padding.
  file.pixels = Bytes({0, 1, 2, 0, /* next row */ 2, 2, 1, 0});
  const TBitmap32 image = DecodeBmp(file.Bytes());
  ASSERT_EQ(image.Size(), (TSize{3, 2}));
  EXPECT_EQ(image.At(0, 0), PixelRgb(255, 0, 0));
  EXPECT_EQ(image.At(2, 0), PixelRgb(0, 0, 255));
  EXPECT_EQ(image.At(0, 1), PixelRgb(0, 0, 255));
  EXPECT_EQ(image.At(2, 1), PixelRgb(0, 255, 0));

  // The same bytes with a positive height: the row stored first is now the bottom one, so red
  // moves from y 0 to y 1.
  file.height = 2;
  const TBitmap32 bottomUp = DecodeBmp(file.Bytes());
  EXPECT_EQ(bottomUp.At(0, 1), PixelRgb(255, 0, 0));
  EXPECT_EQ(bottomUp.At(0, 0), PixelRgb(0, 0, 255));
}

TEST(BmpCodec, ReadsLargerInfoHeadersAndShortPalettes) {
  for (uint32_t headerSize : {108u, 124u}) {
    SCOPED_TRACE("header size " + std::to_string(headerSize));
    BmpFile file;
    file.headerSize = headerSize;
    file.bitsPerPixel = 4;
    file.width = 3;
    file.height = 1;
    // Only two entries are stored, so the pixels follow 8 bytes of palette; taking the full 16 for
    // granted would run past them.
    file.coloursUsed = 2;
    file.palette = {PixelRgb(1, 2, 3), PixelRgb(250, 251, 252)};
    // The high half of a byte is the left pixel: 0x10, 0x10 reads as 1, 0, 1 and one unused half,
    // and two zero bytes fill the row to 4.
    file.pixels = Bytes({0x10, 0x10, 0, 0});
    const TBitmap32 image = DecodeBmp(file.Bytes());
    EXPECT_EQ(image.At(0, 0), PixelRgb(250, 251, 252));
    EXPECT_EQ(image.At(1, 0), PixelRgb(1, 2, 3));
    EXPECT_EQ(image.At(2, 0), PixelRgb(250, 251, 252));
  }
}

TEST(BmpCodec, RefusesBrokenFilesWithTheReason) {
  const BmpFile good = [] {
    BmpFile f;
    f.pixels = std::string(16, '\x40'); // 2 rows of 6 bytes padded to 8
    return f;
  }();
  // The unchanged file has to decode, or the refusals below would not show that the changed field
  // caused them.
  ASSERT_EQ(DecodeError(good.Bytes()), "(no error)");

  // Applies one change to a copy, so good stays as it is for the next case.
  auto with = [&](auto change) {
    BmpFile f = good;
    change(f);
    return f.Bytes();
  };
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  // Each message is the part of the error text that names the reason. The most negative height has
  // its own case because it has no positive counterpart in 32 bits, so it cannot simply be negated
  // like other top-down heights.
  const std::vector<Case> cases = {
      {"empty", "", "BMP: not a bitmap file"},
      {"other magic", Bytes({'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}), "not a bitmap file"},
      {"only the magic", "BM", "truncated file header: need 18 bytes, have 2"},
      {"core header", with([](BmpFile& f) { f.headerSize = 12; }), "unsupported info header size 12"},
      {"cut in the info header", with([](BmpFile& f) { f.cutTo = 30; }),
       "truncated info header: need 54 bytes, have 30"},
      {"zero width", with([](BmpFile& f) { f.width = 0; }), "invalid size 0 x 2"},
      {"negative width", with([](BmpFile& f) { f.width = -2; }), "invalid size -2 x 2"},
      {"zero height", with([](BmpFile& f) { f.height = 0; }), "invalid size 2 x 0"},
      {"absurd size", with([](BmpFile& f) {
         // The file holds only 16 bytes of pixels, so the size must be refused before the missing
         // data is noticed.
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
         // With coloursUsed at 0 the palette needs 256 * 4 = 1024 bytes after the 54 of headers,
         // hence 1078. Without the pixels the file ends at 54, which is the length reported.
         f.pixels.clear();
       }),
       "truncated palette: need 1078 bytes, have 54"},
      {"pixel offset in the header", with([](BmpFile& f) { f.offBits = 20; }),
       "pixel data offset 20 lies inside the headers (54 bytes)"},
      {"pixel offset past the end", with([](BmpFile& f) { f.offBits = 5000; }),
       "pixel data offset 5000 is beyond the end of the file (70 bytes)"},
      {"pixels cut short", with([](BmpFile& f) { f.cutTo = 54 + 13; }), "truncated pixel data: need 16 bytes, have 13"},
      {"last row without padding", with([](BmpFile& f) { f.pixels.resize(f.pixels.size() - 2); }),
       "truncated pixel data: need 16 bytes, have 14"},
      {"palette index out of range", with([](BmpFile& f) {
         f.bitsPerPixel = 4;
         f.coloursUsed = 2;
         f.palette = {PixelRgb(0, 0, 0), PixelRgb(9, 9, 9)};
         // Rows are stored bottom first, so 0x15 begins the top row: its left pixel uses entry 1,
         // its right pixel entry 5, and only 0 and 1 exist.
         f.pixels = Bytes({0x01, 0, 0, 0, 0x15, 0, 0, 0});
       }),
       "pixel (1,0) uses palette index 5, but the palette has 2 colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = DecodeError(c.file);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(message.rfind("BMP: ", 0), 0u) << message;
  }
}

TEST(BmpCodec, EveryTruncationOfAValidFileIsRefused) {
  const std::string file = EncodeBmp4(PalettePattern(5, 3), kPalette);
  // Stops one byte short of the whole file. A row of 5 pixels is 3 bytes and one of padding, so
  // the longest cut loses nothing but padding and must still be refused.
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    EXPECT_THROW(DecodeBmp(file.substr(0, length)), EPictureError);
  }
}

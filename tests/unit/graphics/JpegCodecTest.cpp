// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using test_pictures::Opaque;

// Red climbs from 40 towards 200 across the width, green falls from 200 towards 80 down the
// height, and blue stays at 90. Without sharp edges, lossy compression changes such a picture
// little, which the round-trip colour limit relies on.
TBitmap32 Smooth(int width, int height) {
  TBitmap32 image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Row(y)[x] = PixelRgb(40 + 160 * x / width, 200 - 120 * y / height, 90);
  return image;
}

// The worst error of a single channel, with alpha left out. The loop bounds come from a alone, so
// b must be at least as large; the caller asserts equal sizes first.
int LargestDifference(const TBitmap32& a, const TBitmap32& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TPixel p = a.At(x, y);
      const TPixel q = b.At(x, y);
      largest = std::max(
          {largest, std::abs(RedOf(p) - RedOf(q)), std::abs(GreenOf(p) - GreenOf(q)), std::abs(BlueOf(p) - BlueOf(q))});
    }
  return largest;
}

// Samples as libjpeg takes them: rows top to bottom, one byte per component, no padding.
struct Samples {
  int width = 0;
  int height = 0;
  int components = 3;
  std::vector<unsigned char> bytes;
};

Samples RgbSamples(const TBitmap32& image) {
  Samples samples{image.Width(), image.Height(), 3, {}};
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const TPixel p = image.At(x, y);
      samples.bytes.insert(samples.bytes.end(),
                           {static_cast<unsigned char>(RedOf(p)), static_cast<unsigned char>(GreenOf(p)),
                            static_cast<unsigned char>(BlueOf(p))});
    }
  return samples;
}

// Our encoder writes only baseline colour pictures, so the grayscale and progressive samples are
// made with libjpeg itself. Grayscale samples give a one-component file.
std::string LibjpegFile(const Samples& rows, bool progressive) {
  const bool gray = rows.components == 1;
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  // The error handler must be in place before jpeg_create_compress, which can already report
  // through it. The standard handler ends the process on a fatal error, so callers must pass
  // samples that libjpeg accepts.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // A null buffer with size 0 makes libjpeg allocate the memory and grow it as needed. Both
  // variables hold their final values only after jpeg_finish_compress, and freeing the buffer is
  // then up to this function.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(rows.width);
  info.image_height = JDIMENSION(rows.height);
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality and progression calls
  // alter the defaults and have to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(rows.bytes.data() +
                                        std::size_t(info.next_scanline) * std::size_t(rows.width * rows.components));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress releases libjpeg's own memory but not the output buffer, so the bytes
  // can still be copied here.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// Dark on the left half, light on the right.
std::string GrayJpeg(int width, int height) {
  Samples image{width, height, 1, {}};
  // For width 16 the step falls between columns 7 and 8, on the border of two 8 x 8 JPEG blocks,
  // so each block is flat and loses very little.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.bytes.push_back(static_cast<unsigned char>(x < width / 2 ? 30 : 220));
  return LibjpegFile(image, false);
}

// A small picture in another format, whose first bytes are its signature.
std::string Png() {
  static const char kHex[] = "89504E470D0A1A0A0000000D4948445200000002000000020802000000FDD49A73000000164944"
                             "4154789C636038116573228A81A127CAA6270A001FC604893AD813CF0000000049454E44AE426082";
  std::string png;
  for (const char* h = kHex; h[0] && h[1]; h += 2) png.push_back(char(std::stoi(std::string(h, 2), nullptr, 16)));
  return png;
}

std::string DecodeError(const std::string& file) {
  try {
    DecodeJpeg(file);
  } catch (const EPictureError& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

TEST(JpegCodec, RoundTripKeepsSizeAndColoursClose) {
  // 37 x 23 does not fill whole 8 x 8 blocks, so the padding inside the file must not show in the
  // decoded size; 64 x 48 fills them exactly.
  for (TSize size : {TSize{1, 1}, TSize{37, 23}, TSize{64, 48}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const TBitmap32 original = Smooth(size.width, size.height);
    const std::string file = EncodeJpeg(original, 95);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(file[1]), 0xD8);
    const TBitmap32 decoded = DecodeJpeg(file);
    ASSERT_EQ(decoded.Size(), original.Size());
    EXPECT_TRUE(Opaque(decoded));
    EXPECT_LE(LargestDifference(decoded, original), 12);
  }
}

TEST(JpegCodec, LowerQualityGivesASmallerFile) {
  TBitmap32 noisy(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noisy.Row(y)[x] = PixelRgb((x * 97 + y * 31) % 256, (x * y) % 256, (y * 57) % 256);
  EXPECT_LT(EncodeJpeg(noisy, 30).size(), EncodeJpeg(noisy, 95).size());
}

TEST(JpegCodec, GrayscaleBecomesEqualRgb) {
  const TBitmap32 decoded = DecodeJpeg(GrayJpeg(16, 8));
  ASSERT_EQ(decoded.Size(), (TSize{16, 8}));
  EXPECT_TRUE(Opaque(decoded));
  const TPixel dark = decoded.At(2, 4);
  const TPixel light = decoded.At(13, 4);
  // The single component supplies all three channels, so they match exactly, whereas the level
  // itself went through lossy coding and gets a tolerance of 6.
  EXPECT_EQ(RedOf(dark), GreenOf(dark));
  EXPECT_EQ(RedOf(dark), BlueOf(dark));
  EXPECT_NEAR(RedOf(dark), 30, 6);
  EXPECT_NEAR(RedOf(light), 220, 6);
}

TEST(JpegCodec, EncoderRefusesWhatItCannotWrite) {
  EXPECT_THROW(EncodeJpeg(TBitmap32(), 90), EPictureError);
  // 0 and 101 lie just outside the 1 to 100 scale. libjpeg would clamp such values without
  // complaint, so the refusal has to come from the encoder itself.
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
  TBitmap32 noisy(600, 400);
  unsigned seed = 1;
  for (int y = 0; y < noisy.Height(); ++y)
    for (int x = 0; x < noisy.Width(); ++x) {
      // Unsigned arithmetic wraps by definition, so the fixed seed gives the same noise on each
      // run. The channels come from the upper three bytes because the lowest bits of such a
      // generator repeat after few steps.
      seed = seed * 1103515245u + 12345u;
      noisy.Row(y)[x] = PixelRgb(int(seed >> 24), (seed >> 16) & 0xFF, (seed >> 8) & 0xFF);
    }
  const std::string file = EncodeJpeg(noisy, 100);
  // Noise at quality 100 compresses badly; this makes sure the file really exceeds 262144 bytes,
  // without which the test would say nothing about a growing buffer.
  ASSERT_GT(file.size(), 4u * 64 * 1024);
  EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 2]), 0xFF) << "the end-of-image marker is missing";
  EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 1]), 0xD9) << "the end-of-image marker is missing";
  const TBitmap32 decoded = DecodeJpeg(file);
  EXPECT_EQ(decoded.Size(), noisy.Size());
}

TEST(JpegCodec, DataLibjpegRejectsBecomesAnErrorAndLeavesTheProcessRunning) {
  const std::string good = EncodeJpeg(Smooth(40, 30), 90);
  const std::string png = Png();
  std::string garbageAfterStart = good.substr(0, 2);
  garbageAfterStart.append("this is not a marker segment at all");
  garbageAfterStart.append(good.substr(2));
  std::string badLength = good;
  // The first segment after the start marker now claims a length of 1, shorter than its own field.
  badLength[4] = '\0';
  badLength[5] = '\1';

  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  // libjpeg itself only warns about a premature end or stray bytes and would go on decoding, so
  // these cases require the decoder to turn warnings into errors as well.
  const std::vector<Case> cases = {
      {"empty", "", "JPEG: Empty input file"},
      {"a PNG", png, "JPEG: Not a JPEG file: starts with 0x89 0x50"},
      {"only the start marker", good.substr(0, 2), "JPEG: Premature end of JPEG file"},
      {"cut in the headers", good.substr(0, 60), "JPEG: Premature end of JPEG file"},
      {"cut in the scan", good.substr(0, good.size() - 100), "JPEG: Premature end of JPEG file"},
      {"garbage after the start marker", garbageAfterStart, "extraneous bytes before marker"},
      {"segment length below 2", badLength, "JPEG: Corrupt JPEG data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = DecodeError(c.file);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // The undamaged file still decodes, so the refusals above come from the damage and do not upset
  // a later call.
  EXPECT_EQ(DecodeJpeg(good).Size(), (TSize{40, 30}));
}

namespace {

// A small colour picture whose frame header is then made to claim another size.
std::string WithClaimedSize(std::string file, int width, int height) {
  // After 0xFF and 0xC0 (baseline) or 0xC2 (progressive) come two length bytes and one precision
  // byte, so the height sits at i + 5 and the width at i + 7, high byte first: 65000 is stored as
  // FD E8. The bound on i + 8 keeps the last write inside the file.
  for (std::size_t i = 0; i + 8 < file.size(); ++i) {
    const auto marker = static_cast<unsigned char>(file[i + 1]);
    if (static_cast<unsigned char>(file[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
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

std::string ProgressiveJpeg(int width, int height) { return LibjpegFile(RgbSamples(Smooth(width, height)), true); }

} // namespace

// A file of a few hundred bytes must not make the decoder reserve gigabytes: the size its
// header claims is refused before libjpeg allocates anything for the picture.
TEST(JpegCodec, RefusesAHugeClaimedSizeFromTheHeader) {
  const std::string progressive = ProgressiveJpeg(24, 16);
  const std::string baseline = EncodeJpeg(Smooth(24, 16), 90);
  ASSERT_EQ(DecodeJpeg(progressive).Size(), (TSize{24, 16}));
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  // 65000 is under libjpeg's own limit of 65500, so the decoder has to refuse it by itself. 20000
  // x 8 is only 160000 pixels and tests the side length, while 8000 x 8000 has shorter sides but
  // 64 million pixels.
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

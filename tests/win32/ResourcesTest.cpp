// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"
#include "drawing/TPicture.h"
#include "graphics/PictureError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(TABULA_ASSETS_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Resources, EveryAssetIsEmbeddedAsItIs) {
  for (const char* name : {"Unit1.form", "Unit2.form", "Unit3.form", "splash.bmp", "card.bmp", "card@2x.mask2",
                           "digits.bmp", "glyph-roll@2x.bmp", "fonts/LeckerliOne-Regular.ttf"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadSource(name);
    ASSERT_FALSE(file.empty());
    const std::string resource = std::string(name).substr(std::string(name).rfind('/') + 1);
    const auto bytes = ResourceBytes(resource);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(*bytes == file);
  }
  EXPECT_FALSE(ResourceBytes("no-such-asset.bmp").has_value());
}

TEST(Resources, NamesAreFoundWhateverTheirCase) {
  EXPECT_TRUE(ResourceBytes("SPLASH.BMP").has_value());
  EXPECT_EQ(ResourceNames(".ttf").size(), 5u);
  EXPECT_EQ(ResourceNames(".form"), (std::vector<std::string>{"UNIT1.FORM", "UNIT2.FORM", "UNIT3.FORM"}));
}

// The pictures decode the program's resources with the layer's codec: the two depths the assets
// use, each against its own pixels as the file stores them.
TEST(Pictures, BitmapsDecodeToTheirOwnPixels) {
  const TBitmap32& splash = TPicture::FromAsset("splash.bmp").Image();
  ASSERT_EQ(splash.Size(), (TSize{500, 450}));
  const std::string_view file = *ResourceBytes("splash.bmp");
  const auto* rows = reinterpret_cast<const unsigned char*>(file.data() + 54);
  // The file's first row is the picture's bottom one, blue first.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{499, 449}, std::pair{250, 17}, std::pair{3, 448}}) {
    const unsigned char* p = rows + (449 - y) * 1500 + x * 3;
    EXPECT_EQ(splash.At(x, y), 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0]) << x << "," << y;
  }

  const TBitmap32& digits = TPicture::FromAsset("digits.bmp").Image();
  ASSERT_EQ(digits.Size(), (TSize{154, 19}));
  // A 16-colour picture has no colour but those of its palette.
  const std::string_view digitsFile = *ResourceBytes("digits.bmp");
  const auto* palette = reinterpret_cast<const unsigned char*>(digitsFile.data() + 54);
  for (int y = 0; y < digits.Height(); ++y)
    for (int x = 0; x < digits.Width(); ++x) {
      bool found = false;
      for (int i = 0; i < 16 && !found; ++i)
        found = digits.At(x, y) == (0xFF000000u | palette[4 * i + 2] << 16 | palette[4 * i + 1] << 8 | palette[4 * i]);
      ASSERT_TRUE(found) << std::hex << digits.At(x, y);
    }
}

// A JPEG is read as the bitmap the build decoded it into, its size at load and its pixels on
// first draw; the twice-size one beside it likewise.
TEST(Pictures, JpegsAreDecodedWhileBuilding) {
  EXPECT_FALSE(ResourceBytes("board.jpg").has_value());
  const TPicture board = TPicture::FromAsset("board.jpg");
  EXPECT_EQ(board.Width(), 1024);
  EXPECT_EQ(board.Height(), 780);
  EXPECT_EQ(board.Image().Size(), (TSize{1024, 780}));
  const TBitmap32* large = board.Sharp(2.0, false);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->Size(), (TSize{2048, 1560}));
}

TEST(Pictures, AMissingPictureIsRefusedAtLoad) {
  EXPECT_THROW(TPicture::FromAsset("missing.bmp"), EPictureError);
  EXPECT_THROW(TPicture::FromAsset("missing.jpg"), EPictureError);
  EXPECT_THROW(TPicture::FromAsset("Unit1.form"), EPictureError);
}

} // namespace

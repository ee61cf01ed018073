// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"
#include "win32/Win32Error.h"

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

// The two depths the assets use, each against its own pixels as the file stores them.
TEST(Pictures, BitmapsDecodeToTheirOwnPixels) {
  const Win32Picture splash = LoadPicture("splash.bmp");
  ASSERT_EQ(splash.width, 500);
  ASSERT_EQ(splash.height, 450);
  const std::string_view file = *ResourceBytes("splash.bmp");
  const auto* rows = reinterpret_cast<const unsigned char*>(file.data() + 54);
  // The file's first row is the picture's bottom one, blue first.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{499, 449}, std::pair{250, 17}, std::pair{3, 448}}) {
    const unsigned char* p = rows + (449 - y) * 1500 + x * 3;
    EXPECT_EQ(splash.pixels[size_t(y) * 500 + x], 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0]) << x << "," << y;
  }

  const Win32Picture digits = LoadPicture("digits.bmp");
  ASSERT_EQ(digits.width, 154);
  ASSERT_EQ(digits.height, 19);
  // A 16-colour picture has no colour but those of its palette.
  const std::string_view digitsFile = *ResourceBytes("digits.bmp");
  const auto* palette = reinterpret_cast<const unsigned char*>(digitsFile.data() + 54);
  for (const std::uint32_t pixel : digits.pixels) {
    bool found = false;
    for (int i = 0; i < 16 && !found; ++i)
      found = pixel == (0xFF000000u | palette[4 * i + 2] << 16 | palette[4 * i + 1] << 8 | palette[4 * i]);
    ASSERT_TRUE(found) << std::hex << pixel;
  }
}

TEST(Pictures, JpegsAreDecodedWhileBuilding) {
  EXPECT_FALSE(ResourceBytes("board.jpg").has_value());
  const Win32Picture board = LoadPicture("board.jpg");
  EXPECT_EQ(board.width, 1024);
  EXPECT_EQ(board.height, 780);
  const Win32Picture large = LoadPicture("board@2x.jpg");
  EXPECT_EQ(large.width, 2048);
  EXPECT_EQ(large.height, 1560);
}

TEST(Pictures, BytesThatAreNoBitmapAreRefused) {
  for (const std::string& bytes :
       {std::string(), std::string("BM"), std::string(60, 'x'), std::string(*ResourceBytes("Unit1.form"))})
    EXPECT_THROW(DecodeBitmap(bytes), EWin32Error);
  const std::string truncated(ResourceBytes("splash.bmp")->substr(0, 54 + 1500 * 10));
  EXPECT_THROW(DecodeBitmap(truncated), EWin32Error);
  EXPECT_THROW(LoadPicture("missing.bmp"), EWin32Error);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures are the program's only copies; these checks catch a regeneration that
// changed a size, a format, a see-through colour or the card's outline.

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"
#include "graphics/RegionData.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file as it lies in the source tree; empty when it cannot be read.
std::string Asset(const std::string& name) {
  std::ifstream file(TABULA_ASSETS_DIR "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int BitsPerPixel(const std::string& bmp) {
  return bmp.size() > 29 ? static_cast<unsigned char>(bmp[28]) | (static_cast<unsigned char>(bmp[29]) << 8) : -1;
}

TBitmap32 CardMask(const TBitmap32& card) {
  TBitmap32 mask(card.Width(), card.Height());
  for (int y = 0; y < card.Height(); ++y)
    for (int x = 0; x < card.Width(); ++x)
      mask.Row(y)[x] = (card.At(x, y) & 0xFFFFFF) == 0xFFFFFF ? PixelRgb(255, 255, 255) : PixelRgb(0, 0, 0);
  return mask;
}

// The bytes of hex text, two digits each; anything that is not a hex digit is passed over.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  int high = -1;
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int digit = std::stoi(std::string(1, c), nullptr, 16);
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(char(high << 4 | digit));
      high = -1;
    }
  }
  return bytes;
}

// The region as stored: inside the about window's definition once it exists, beside it before.
std::string StoredRegion() {
  std::string text = Asset("Unit3.form");
  std::size_t start = text.find("Mask2 = {");
  if (start == std::string::npos) {
    text = Asset("card-mask2.hex");
    start = 0;
  } else {
    start = text.find('\n', start) + 1;
  }
  std::string hex;
  std::istringstream lines(text.substr(std::min(start, text.size())));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] == '}') break;
    hex += line;
  }
  return FromHex(hex);
}

} // namespace

TEST(ShippedPictures, HaveTheirSizesFormatsAndSeeThroughColours) {
  struct Case {
    const char* name;
    int bits; // 0 for the JPEG
    TSize size;
    bool keyed;
    TPixel bottomLeft;
  };
  const std::vector<Case> cases = {
      {"board.jpg", 0, TSize{1024, 780}, false, 0},
      {"checker-blue.bmp", 24, TSize{64, 62}, true, PixelRgb(255, 255, 255)},
      {"checker-orange.bmp", 24, TSize{58, 58}, true, PixelRgb(255, 255, 255)},
      {"glyph-roll.bmp", 4, TSize{32, 32}, true, PixelRgb(255, 255, 0)},
      {"digits.bmp", 4, TSize{154, 19}, false, 0},
      {"splash.bmp", 24, TSize{500, 450}, false, 0},
      {"card.bmp", 24, TSize{385, 250}, true, PixelRgb(255, 255, 255)},
      {"credits.bmp", 24, TSize{250, 600}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Asset(c.name);
    ASSERT_FALSE(file.empty());
    const TBitmap32 image = c.bits == 0 ? DecodeJpeg(file) : DecodeBmp(file);
    if (c.bits != 0) {
      EXPECT_EQ(BitsPerPixel(file), c.bits);
    }
    EXPECT_EQ(image.Size(), c.size);
    // Windows are laid out from the size in the header, before the pixels are decoded.
    EXPECT_EQ(c.bits == 0 ? JpegSize(file) : BmpSize(file), c.size);
    if (c.keyed) {
      EXPECT_EQ(image.At(0, image.Height() - 1), c.bottomLeft);
      // The thing itself covers a good part of the picture, so it does not vanish when drawn.
      int solid = 0;
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) solid += image.At(x, y) != c.bottomLeft;
      EXPECT_GT(solid, image.Width() * image.Height() / 4);
    }
  }
}

TEST(PictureHeaders, ASizeIsReadOnlyFromAWellFormedHeader) {
  const std::string jpeg = Asset("board.jpg");
  const std::string bmp = Asset("checker-blue.bmp");
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(bmp.empty());
  // The header alone is enough; the pixel data may still be missing.
  EXPECT_EQ(JpegSize(jpeg.substr(0, jpeg.size() / 2)), (TSize{1024, 780}));
  EXPECT_EQ(BmpSize(bmp.substr(0, 60)), (TSize{64, 62}));
  std::string topDown = bmp;
  const int32_t up = -62;
  std::memcpy(topDown.data() + 22, &up, 4);
  EXPECT_EQ(BmpSize(topDown), (TSize{64, 62}));
  for (const std::string& bad : {std::string(), std::string("BM"), bmp.substr(0, 20), jpeg, std::string(64, 'x')})
    EXPECT_THROW(BmpSize(bad), EPictureError);
  for (const std::string& bad : {std::string(), jpeg.substr(0, 2), bmp, std::string(64, 'x')})
    EXPECT_THROW(JpegSize(bad), EPictureError);
}

TEST(ShippedPictures, DigitStripHasTenDigitsAndADarkCell) {
  const TBitmap32 strip = DecodeBmp(Asset("digits.bmp"));
  ASSERT_EQ(strip.Size(), (TSize{154, 19}));
  auto lit = [&](int cell) {
    std::vector<bool> on;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 14; ++x) on.push_back(GreenOf(strip.At(cell * 14 + x, y)) > 160);
    return on;
  };
  const std::vector<bool> eight = lit(8);
  std::vector<std::vector<bool>> cells;
  for (int cell = 0; cell < 11; ++cell) cells.push_back(lit(cell));
  for (int cell = 0; cell < 11; ++cell) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    // Every digit lights a subset of the segments of 8, and no two digits look alike.
    for (size_t i = 0; i < eight.size(); ++i) EXPECT_TRUE(!cells[size_t(cell)][i] || eight[i]);
    for (int other = 0; other < cell; ++other) EXPECT_NE(cells[size_t(cell)], cells[size_t(other)]);
  }
  EXPECT_EQ(std::count(cells[10].begin(), cells[10].end(), true), 0);
  EXPECT_GT(std::count(cells[1].begin(), cells[1].end(), true), 0);
}

TEST(ShippedPictures, CardOutlineIsTheStoredRegionAndHoldsTheControls) {
  const TBitmap32 card = DecodeBmp(Asset("card.bmp"));
  const TBitmap32 mask = CardMask(card);
  const std::vector<RegionRect> rects = RegionRectsFromMask(mask, PixelRgb(0, 0, 0));
  const std::optional<RegionData> stored = ParseMask2(StoredRegion());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bounds, (RegionRect{8, 1, 382, 239}));
  EXPECT_EQ(stored->rects, rects);

  // Tooth tips on the top row, and gaps between them down to the body.
  for (int tip : {39, 83, 128, 173, 218, 263, 308, 352}) {
    SCOPED_TRACE("tip " + std::to_string(tip));
    EXPECT_TRUE(RedOf(mask.At(tip - 1, 1)) == 0 || RedOf(mask.At(tip, 1)) == 0);
    EXPECT_EQ(mask.At(tip + 22, 10), PixelRgb(255, 255, 255));
  }
  // The panel, the author's strip and the round buttons all lie on the card.
  for (const TRect& r :
       {TRect::FromSize(75, 60, 250, 120), TRect::FromSize(82, 193, 230, 18), TRect::FromSize(25, 195, 41, 31),
        TRect::FromSize(330, 195, 41, 31), TRect::FromSize(8, 51, 374, 178)})
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ASSERT_EQ(mask.At(x, y), PixelRgb(0, 0, 0)) << x << "," << y;
}

namespace {

TBitmap32 Decoded(const std::string& name) {
  const std::string file = Asset(name);
  return name.ends_with(".jpg") ? DecodeJpeg(file) : DecodeBmp(file);
}

// The mean difference per channel between a picture and the twice-size one reduced by averaging
// each 2 x 2 block, and the share of those blocks whose four pixels are not all alike.
std::pair<double, double> Against(const TBitmap32& ordinary, const TBitmap32& twice) {
  double difference = 0;
  int detailed = 0;
  for (int y = 0; y < ordinary.Height(); ++y)
    for (int x = 0; x < ordinary.Width(); ++x) {
      const TPixel block[4] = {twice.At(2 * x, 2 * y), twice.At(2 * x + 1, 2 * y), twice.At(2 * x, 2 * y + 1),
                               twice.At(2 * x + 1, 2 * y + 1)};
      int r = 0, g = 0, b = 0;
      for (TPixel p : block) {
        r += RedOf(p);
        g += GreenOf(p);
        b += BlueOf(p);
      }
      const TPixel one = ordinary.At(x, y);
      difference += std::abs(r / 4.0 - RedOf(one)) + std::abs(g / 4.0 - GreenOf(one)) + std::abs(b / 4.0 - BlueOf(one));
      detailed += !(block[0] == block[1] && block[1] == block[2] && block[2] == block[3]);
    }
  const double n = double(ordinary.Width()) * ordinary.Height();
  return {difference / (3 * n), detailed / n};
}

} // namespace

TEST(ShippedPictures, TwiceSizePicturesAreTheSameDrawingWithDetailOfTheirOwn) {
  // The shares of blocks with detail are low where a picture is mostly flat colour.
  struct Case {
    const char* name;
    const char* twice;
    double minDetail;
    bool keyed;
  };
  const std::vector<Case> cases = {
      {"board.jpg", "board@2x.jpg", 0.6, false},
      {"checker-blue.bmp", "checker-blue@2x.bmp", 0.3, true},
      {"checker-orange.bmp", "checker-orange@2x.bmp", 0.3, true},
      {"glyph-roll.bmp", "glyph-roll@2x.bmp", 0.05, true},
      {"digits.bmp", "digits@2x.bmp", 0.05, false},
      {"splash.bmp", "splash@2x.bmp", 0.3, false},
      {"card.bmp", "card@2x.bmp", 0.5, true},
      {"credits.bmp", "credits@2x.bmp", 0.02, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twice);
    const TBitmap32 ordinary = Decoded(c.name);
    const TBitmap32 twice = Decoded(c.twice);
    ASSERT_FALSE(twice.Empty());
    ASSERT_EQ(twice.Size(), (TSize{ordinary.Width() * 2, ordinary.Height() * 2}));
    if (!std::string(c.name).ends_with(".jpg")) {
      EXPECT_EQ(BitsPerPixel(Asset(c.twice)), BitsPerPixel(Asset(c.name)));
    }
    // The see-through colour stays the same, so the program keys both alike.
    if (c.keyed) {
      EXPECT_EQ(twice.At(0, twice.Height() - 1), ordinary.At(0, ordinary.Height() - 1));
    }
    const auto [difference, detail] = Against(ordinary, twice);
    EXPECT_LT(difference, 12.0);
    EXPECT_GT(detail, c.minDetail);
  }
}

TEST(ShippedPictures, TwiceSizeCardShapeIsItsOutlineInSinglePixelSteps) {
  const TBitmap32 twice = DecodeBmp(Asset("card@2x.bmp"));
  const std::string stored = Asset("card@2x.mask2");
  const std::optional<RegionData> region = ParseMask2(stored);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->bounds, (RegionRect{16, 2, 764, 478}));
  EXPECT_EQ(region->rects, RegionRectsFromMask(CardMask(twice), PixelRgb(0, 0, 0)));
  // Not the ordinary outline doubled: some edges lie on odd pixels.
  int odd = 0;
  for (const RegionRect& r : region->rects) odd += (r.left % 2) + (r.right % 2) + (r.top % 2) + (r.bottom % 2);
  EXPECT_GT(odd, 50);
  // And it follows the ordinary outline: the two differ only along the edge.
  const std::optional<RegionData> ordinary = ParseMask2(StoredRegion());
  ASSERT_TRUE(ordinary);
  int area = 0, apart = 0;
  auto covers = [](const RegionData& d, int x, int y) {
    for (const RegionRect& r : d.rects)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  for (int y = 0; y < 500; y += 1)
    for (int x = 0; x < 770; x += 3) {
      const bool in = covers(*region, x, y);
      area += in;
      apart += in != covers(*ordinary, x / 2, y / 2);
    }
  EXPECT_LT(apart, area / 50);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures are the program's only copies; these checks catch a regeneration that
// changed a size, a format, a see-through colour or the card's outline.

#include "ToolkitBridge.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"
#include "graphics/RegionData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray Asset(const QString& name) {
  QFile file(QStringLiteral(TABULA_ASSETS_DIR "/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

int BitsPerPixel(const QByteArray& bmp) { return bmp.size() > 29 ? uchar(bmp[28]) | (uchar(bmp[29]) << 8) : -1; }

QImage CardMask(const QImage& card) {
  QImage mask(card.size(), QImage::Format_RGB32);
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      mask.setPixel(x, y, (card.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return mask;
}

// The region as stored: inside the about window's definition once it exists, beside it before.
QByteArray StoredRegion() {
  QByteArray text = Asset(QStringLiteral("Unit3.form"));
  qsizetype start = text.indexOf("Mask2 = {");
  if (start < 0) {
    text = Asset(QStringLiteral("card-mask2.hex"));
    start = 0;
  } else {
    start = text.indexOf('\n', start) + 1;
  }
  QByteArray hex;
  for (const QByteArray& line : text.mid(start).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('}')) break;
    hex += trimmed;
  }
  return QByteArray::fromHex(hex);
}

} // namespace

TEST(ShippedPictures, HaveTheirSizesFormatsAndSeeThroughColours) {
  struct Case {
    const char* name;
    int bits; // 0 for the JPEG
    QSize size;
    bool keyed;
    QRgb bottomLeft;
  };
  const std::vector<Case> cases = {
      {"board.jpg", 0, QSize(1024, 780), false, 0},
      {"checker-blue.bmp", 24, QSize(64, 62), true, qRgb(255, 255, 255)},
      {"checker-orange.bmp", 24, QSize(58, 58), true, qRgb(255, 255, 255)},
      {"glyph-roll.bmp", 4, QSize(32, 32), true, qRgb(255, 255, 0)},
      {"digits.bmp", 4, QSize(154, 19), false, 0},
      {"splash.bmp", 24, QSize(500, 450), false, 0},
      {"card.bmp", 24, QSize(385, 250), true, qRgb(255, 255, 255)},
      {"credits.bmp", 24, QSize(250, 600), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = Asset(QString::fromLatin1(c.name));
    ASSERT_FALSE(file.isEmpty());
    const QImage image = c.bits == 0 ? DecodeJpeg(file) : DecodeBmp(file);
    if (c.bits != 0) {
      EXPECT_EQ(BitsPerPixel(file), c.bits);
    }
    EXPECT_EQ(image.size(), c.size);
    // Windows are laid out from the size in the header, before the pixels are decoded.
    EXPECT_EQ(c.bits == 0 ? JpegSize(file) : BmpSize(file), c.size);
    if (c.keyed) {
      EXPECT_EQ(image.pixel(0, image.height() - 1), c.bottomLeft);
      // The thing itself covers a good part of the picture, so it does not vanish when drawn.
      int solid = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) solid += image.pixel(x, y) != c.bottomLeft;
      EXPECT_GT(solid, image.width() * image.height() / 4);
    }
  }
}

TEST(PictureHeaders, ASizeIsReadOnlyFromAWellFormedHeader) {
  const QByteArray jpeg = Asset(QStringLiteral("board.jpg"));
  const QByteArray bmp = Asset(QStringLiteral("checker-blue.bmp"));
  // The header alone is enough; the pixel data may still be missing.
  EXPECT_EQ(JpegSize(jpeg.left(jpeg.size() / 2)), QSize(1024, 780));
  EXPECT_EQ(BmpSize(bmp.left(60)), QSize(64, 62));
  QByteArray topDown = bmp;
  const qint32 up = -62;
  std::memcpy(topDown.data() + 22, &up, 4);
  EXPECT_EQ(BmpSize(topDown), QSize(64, 62));
  for (const QByteArray& bad : {QByteArray(), QByteArray("BM"), bmp.left(20), jpeg, QByteArray(64, 'x')})
    EXPECT_THROW(BmpSize(bad), EPictureError);
  for (const QByteArray& bad : {QByteArray(), jpeg.left(2), bmp, QByteArray(64, 'x')})
    EXPECT_THROW(JpegSize(bad), EPictureError);
}

TEST(ShippedPictures, DigitStripHasTenDigitsAndADarkCell) {
  const QImage strip = DecodeBmp(Asset(QStringLiteral("digits.bmp")));
  ASSERT_EQ(strip.size(), QSize(154, 19));
  auto lit = [&](int cell) {
    std::vector<bool> on;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 14; ++x) on.push_back(qGreen(strip.pixel(cell * 14 + x, y)) > 160);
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
  const QImage card = DecodeBmp(Asset(QStringLiteral("card.bmp")));
  const QImage mask = CardMask(card);
  const std::vector<RegionRect> rects = RegionRectsFromMask(mask, qRgb(0, 0, 0));
  const std::optional<RegionData> stored = ParseMask2(StoredRegion());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bounds, (RegionRect{8, 1, 382, 239}));
  EXPECT_EQ(stored->rects, rects);

  // Tooth tips on the top row, and gaps between them down to the body.
  for (int tip : {39, 83, 128, 173, 218, 263, 308, 352}) {
    SCOPED_TRACE("tip " + std::to_string(tip));
    EXPECT_TRUE(qRed(mask.pixel(tip - 1, 1)) == 0 || qRed(mask.pixel(tip, 1)) == 0);
    EXPECT_EQ(mask.pixel(tip + 22, 10), qRgb(255, 255, 255));
  }
  // The panel, the author's strip and the round buttons all lie on the card.
  for (const QRect& r : {QRect(75, 60, 250, 120), QRect(82, 193, 230, 18), QRect(25, 195, 41, 31),
                         QRect(330, 195, 41, 31), QRect(8, 51, 374, 178)})
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ASSERT_EQ(mask.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

namespace {

QImage Decoded(const QString& name) {
  const QByteArray file = Asset(name);
  return name.endsWith(QLatin1String(".jpg")) ? DecodeJpeg(file) : DecodeBmp(file);
}

// The mean difference per channel between a picture and the twice-size one reduced by averaging
// each 2 x 2 block, and the share of those blocks whose four pixels are not all alike.
std::pair<double, double> Against(const QImage& ordinary, const QImage& twice) {
  double difference = 0;
  int detailed = 0;
  for (int y = 0; y < ordinary.height(); ++y)
    for (int x = 0; x < ordinary.width(); ++x) {
      const QRgb block[4] = {twice.pixel(2 * x, 2 * y), twice.pixel(2 * x + 1, 2 * y), twice.pixel(2 * x, 2 * y + 1),
                             twice.pixel(2 * x + 1, 2 * y + 1)};
      int r = 0, g = 0, b = 0;
      for (QRgb p : block) {
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
      }
      const QRgb one = ordinary.pixel(x, y);
      difference += std::abs(r / 4.0 - qRed(one)) + std::abs(g / 4.0 - qGreen(one)) + std::abs(b / 4.0 - qBlue(one));
      detailed += !(block[0] == block[1] && block[1] == block[2] && block[2] == block[3]);
    }
  const double n = double(ordinary.width()) * ordinary.height();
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
    const QImage ordinary = Decoded(QString::fromLatin1(c.name));
    const QImage twice = Decoded(QString::fromLatin1(c.twice));
    ASSERT_FALSE(twice.isNull());
    ASSERT_EQ(twice.size(), ordinary.size() * 2);
    if (!QString::fromLatin1(c.name).endsWith(QLatin1String(".jpg"))) {
      EXPECT_EQ(BitsPerPixel(Asset(QString::fromLatin1(c.twice))), BitsPerPixel(Asset(QString::fromLatin1(c.name))));
    }
    // The see-through colour stays the same, so the program keys both alike.
    if (c.keyed) {
      EXPECT_EQ(twice.pixel(0, twice.height() - 1), ordinary.pixel(0, ordinary.height() - 1));
    }
    const auto [difference, detail] = Against(ordinary, twice);
    EXPECT_LT(difference, 12.0);
    EXPECT_GT(detail, c.minDetail);
  }
}

TEST(ShippedPictures, TwiceSizeCardShapeIsItsOutlineInSinglePixelSteps) {
  const QImage twice = DecodeBmp(Asset(QStringLiteral("card@2x.bmp")));
  const QByteArray stored = Asset(QStringLiteral("card@2x.mask2"));
  const std::optional<RegionData> region = ParseMask2(stored);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->bounds, (RegionRect{16, 2, 764, 478}));
  EXPECT_EQ(region->rects, RegionRectsFromMask(CardMask(twice), qRgb(0, 0, 0)));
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

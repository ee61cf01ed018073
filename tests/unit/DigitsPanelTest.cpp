// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "Polling.h"

#include "controls/TDigitsPanel.h"
#include "qt/Convert.h"

#include "Controls.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kCellW = 14;
constexpr int kCellH = 19;

// A strip whose eleven cells are each one flat, distinct colour, so every copied cell can be
// told from the pixels.
QRgb CellColour(int cell) { return qRgb(20 + cell * 20, 255 - cell * 20, (cell * 97) % 256); }

TPicture Strip() {
  QImage strip(11 * kCellW, kCellH, QImage::Format_RGB32);
  QPainter p(&strip);
  for (int cell = 0; cell < 11; ++cell) p.fillRect(cell * kCellW, 0, kCellW, kCellH, QColor(CellColour(cell)));
  return TPicture::FromBitmap(ToBitmap(strip));
}

struct Panel {
  std::unique_ptr<TDigitsPanel> panel = std::make_unique<TDigitsPanel>(nullptr);
  Panel(TBevelCut outer, int length, int margin) {
    panel->SetDigits(Strip());
    panel->SetBevelWidth(2);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelOuter(outer);
    panel->SetLength(length);
    panel->SetMargin(margin);
  }
  QSize Size() const { return ::Size(*panel); }
  QImage Render() const { return ::Render(*panel).convertToFormat(QImage::Format_RGB32); }
};

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);

} // namespace

TEST(DigitsPanel, SizesItselfToBevelsAndCells) {
  EXPECT_EQ(Panel(bvSpace, 2, 0).Size(), QSize(36, 27));
  EXPECT_EQ(Panel(bvRaised, 2, 0).Size(), QSize(36, 27));
  EXPECT_EQ(Panel(bvNone, 2, 0).Size(), QSize(32, 23));
  EXPECT_EQ(Panel(bvRaised, 3, 1).Size(), QSize(8 + 3 * 14 + 4, 8 + 19 + 2));
}

TEST(DigitsPanel, ShowsTheValueRightAlignedWithDarkCellsForLeadingSpaces) {
  struct Case {
    int value;
    int stored;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {0, 0, {10, 0}},   {5, 5, {10, 5}},  {58, 58, {5, 8}},   {99, 99, {9, 9}},
      {100, 0, {10, 0}}, {-7, 7, {10, 7}}, {-158, 58, {5, 8}},
  };
  for (const Case& c : cases) {
    Panel p(bvSpace, 2, 0);
    p.panel->SetValue(c.value);
    EXPECT_EQ(p.panel->Value(), c.stored) << c.value;
    const QImage image = p.Render();
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const int left = 4 + int(i) * kCellW;
      // Corners and centre of each cell, so an offset by one pixel shows.
      for (QPoint at : {QPoint(left, 4), QPoint(left + kCellW - 1, 4 + kCellH - 1), QPoint(left + 7, 13)})
        EXPECT_EQ(image.pixel(at), CellColour(c.cells[i]))
            << "value " << c.value << " cell " << i << " at " << at.x() << "," << at.y();
    }
  }
}

TEST(DigitsPanel, DrawsTheBevelsAroundTheBlackInside) {
  Panel space(bvSpace, 2, 0);
  QImage image = space.Render();
  // The space bevel is a ring of the background colour; the lowered one is dark above, light below.
  EXPECT_EQ(image.pixel(0, 0), kBlack);
  EXPECT_EQ(image.pixel(1, 13), kBlack);
  EXPECT_EQ(image.pixel(2, 2), kShadow);
  EXPECT_EQ(image.pixel(3, 13), kShadow);
  EXPECT_EQ(image.pixel(33, 24), kWhite);
  EXPECT_EQ(image.pixel(32, 13), kWhite);

  Panel raised(bvRaised, 2, 0);
  image = raised.Render();
  EXPECT_EQ(image.pixel(0, 0), kWhite);
  EXPECT_EQ(image.pixel(1, 13), kWhite);
  EXPECT_EQ(image.pixel(35, 26), kShadow);
  EXPECT_EQ(image.pixel(2, 2), kShadow);
}

TEST(DigitsPanel, PlacesCellsAMarginApartInsideTheBevels) {
  Panel p(bvRaised, 3, 1);
  p.panel->SetValue(42);
  const QImage image = p.Render();
  EXPECT_EQ(image.pixel(4, 4), kBlack);          // the margin shows the fill
  EXPECT_EQ(image.pixel(5, 5), CellColour(10));  // first cell, one pixel in
  EXPECT_EQ(image.pixel(5 + kCellW, 5), kBlack); // the margin between cells
  EXPECT_EQ(image.pixel(6 + kCellW, 5), CellColour(4));
  EXPECT_EQ(image.pixel(7 + 2 * kCellW, 5), CellColour(2));
}

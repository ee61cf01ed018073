// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

#include "FormFacts.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class SplashWindow : public WindowsTest {};

// The splash's time as its definition gives it: the Clock timer's interval.
int SplashMs() { return form_facts::SplashMs(TABULA_ASSETS_DIR); }

} // namespace

TEST_F(SplashWindow, IsTheMainWindowWithItsPictureStripAndName) {
  EXPECT_EQ(Application->MainForm(), Form2);
  EXPECT_EQ(Geometry(*Form2->Image1), QRect(288, 136, 500, 450));
  EXPECT_EQ(Geometry(*Form2->Gauge1), QRect(0, 632, 1017, 33));
  EXPECT_EQ(Geometry(*Form2->MultiShape1), QRect(560, 195, 216, 36));
  EXPECT_EQ(Form2->MultiShape1->Text(), "Кварнедил");
  EXPECT_EQ(Form2->Gauge1->PercentDone(), 0);
  EXPECT_TRUE(QtWindowOf(*Form2).windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Form2->Clock->Interval(), SplashMs());
}

TEST_F(SplashWindow, ShowsTheHourglassOverEverything) {
  // Over the picture, the strip, the name on the picture, and the bare window.
  for (const QPoint at : {QPoint(300, 150), QPoint(500, 640), QPoint(600, 210), QPoint(10, 10)}) {
    Mouse(QtWindowOf(*Form2)).Move(QtWindowOf(*Form2).ClientArea()->mapTo(&QtWindowOf(*Form2), at));
    EXPECT_EQ(QtWindowOf(*Form2).ClientArea()->cursor().shape(), Qt::WaitCursor) << at.x() << "," << at.y();
  }
}

TEST_F(SplashWindow, DrawsAnEmptyStripAndTheNameCentredInAqua) {
  const QImage image = QtWindowOf(*Form2).ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int x = 0; x < 1017; x += 13)
    for (int y = 632; y < 665; y += 4) ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;

  QRect ink;
  for (int y = 195; y < 231; ++y)
    for (int x = 560; x < 776; ++x)
      if (image.pixel(x, y) == qRgb(0, 255, 255)) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  // The text's extent is centred in the shape box, within the rounding of half its size.
  const TPoint textAt = Form2->MultiShape1->TextOrigin();
  const QPoint origin = QPoint(textAt.x, textAt.y) + QPoint(560, 195);
  EXPECT_GE(ink.left(), origin.x());
  EXPECT_NEAR(ink.center().x(), 560 + 108, 6);
  EXPECT_NEAR(ink.center().y(), 195 + 18, 6);
}

TEST_F(SplashWindow, HandsOverToTheBoardOnceAndStartsTheClock) {
  ASSERT_FALSE(Form1->Timer3->Enabled());
  Form2->Show();
  ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == &QtWindowOf(*Form2); }));
  // The handover tick is the Clock's own, its interval after the splash was built.
  ASSERT_TRUE(WaitFor([] { return Form1->Timer3->Enabled(); }, SplashMs() + 2000));
  EXPECT_FALSE(Form2->Clock->Enabled());
  EXPECT_FALSE(Form2->Clock->Running());
  EXPECT_TRUE(Form1->Timer3->Running());
  EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == &QtWindowOf(*Form1); }));
  EXPECT_TRUE(QtWindowOf(*Form2).isVisible()) << "the splash stays, behind the board";
  Form1->Timer3->SetEnabled(false);
}

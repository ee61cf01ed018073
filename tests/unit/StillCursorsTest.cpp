// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/StillCursors.h"
#include "qt/ControlSurface.h"
#include "qt/WindowSystem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

// Off Wayland the themed, animated hourglass is kept.
TEST(StillCursors, TheHourglassStaysThemedWhereTheWindowSystemAnimatesIt) {
  ASSERT_FALSE(WindowSystem().CursorsAnimateInProcess());
  EXPECT_EQ(TControlSurface::ToQCursor(crHourGlass).shape(), Qt::WaitCursor);
}

TEST(StillCursors, TheStillHourglassIsCentredOnItsHotSpotAndSharpAtEachRatio) {
  for (const qreal ratio : {1.0, 1.25, 2.0}) {
    SCOPED_TRACE(ratio);
    const QCursor cursor = StillHourglassCursor(ratio);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const int device = ratio >= 1.5 ? 64 : 32;
    ASSERT_EQ(image.size(), QSize(device, device));
    // The hot spot is in logical pixels, as the Wayland client hands it to the compositor.
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(device - 1, device / 2)), 0);
    const QRgb waist = image.pixel(device / 2, device / 2);
    EXPECT_GT(qAlpha(waist), 200) << "the sand's thread at the waist";
    EXPECT_GT(qRed(waist), qBlue(waist)) << "the sand is sand-coloured";
  }
}

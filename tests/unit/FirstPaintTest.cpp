// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/WindowSystem.h"

#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct Prefault : TWindowSystem {
  using TWindowSystem::FirstPaintPixels;
};

} // namespace

// The first paint's prefault touches the window's pixels only where its screen can show them
// all: a broken scale factor once made it touch a store of many gigabytes.
TEST(FirstPaint, IsPreparedOnlyForWhatTheScreenCanShow) {
  QWindow window;
  const QSize screen = window.screen()->geometry().size();
  EXPECT_EQ(Prefault::FirstPaintPixels(&window, screen), screen);
  EXPECT_EQ(Prefault::FirstPaintPixels(&window, screen / 2), screen / 2);
  for (const QSize absurd :
       {screen + QSize(2, 0), QSize(screen.width(), 100000), QSize(1 << 24, 1 << 24), QSize(0, 0), QSize(-5, 10)})
    EXPECT_TRUE(Prefault::FirstPaintPixels(&window, absurd).isEmpty()) << absurd.width() << "x" << absurd.height();
  EXPECT_TRUE(Prefault::FirstPaintPixels(nullptr, screen).isEmpty());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "qt/ControlSurface.h"
#include "qt/QtWindow.h"
#include "splash/Unit2.h"

#include "Controls.h"
#include "Mouse.h"
#include "Polling.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

// Every test starts from the three real windows built afresh from their shipped definitions,
// in the order the program builds them and with the program-wide counts as the program starts
// them, and destroys them when it ends, so no test sees what another left behind.
class WindowsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};

// A point of the board's client area in the board window's coordinates.
inline QPoint OnBoard(int x, int y) {
  return QtWindowOf(*Form1).ClientArea()->mapTo(&QtWindowOf(*Form1), QPoint(x, y));
}

inline QWindow* BoardWindow() { return QtWindowOf(*Form1).windowHandle(); }

// Mouse input on the board window.
inline void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { Mouse(QtWindowOf(*Form1)).Press(at, button); }
inline void Move(QPoint to) { Mouse(QtWindowOf(*Form1)).Move(to); }
inline void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  Mouse(QtWindowOf(*Form1)).Release(at, button);
}
inline void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) { Mouse(QtWindowOf(*Form1)).Click(at, button); }

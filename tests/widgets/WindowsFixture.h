#pragma once

#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "splash/Unit2.h"

#include "../support/Polling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <functional>

// The three real windows, built once for the whole binary from their shipped definitions in
// the order the program builds them.
void BuildWindows();


// A point of the board's client area in the board window's coordinates.
inline QPoint OnBoard(int x, int y) { return Form1->ClientArea()->mapTo(Form1, QPoint(x, y)); }

inline QWindow* BoardWindow() { return Form1->windowHandle(); }

// Mouse input sent through the window, so hit-testing and capture are the toolkit's own.
inline void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(BoardWindow(), button, {}, at);
}
inline void Move(QPoint to) { QTest::mouseMove(BoardWindow(), to); }
inline void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseRelease(BoardWindow(), button, {}, at);
}

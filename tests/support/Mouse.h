// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Mouse input sent through a top-level window with the toolkit's public test functions, so
// that routing, hit-testing, capture and grabs are the toolkit's own. Points are in the
// window's coordinates. The toolkit spaces the events in time, so two presses never make a
// double click.
class Mouse {
public:
  explicit Mouse(QWidget& window) : widget_(&window) {}
  explicit Mouse(QWindow* window) : window_(window) {}

  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(Window(), button, {}, at);
    QCoreApplication::processEvents();
  }
  void Move(QPoint to) {
    QTest::mouseMove(Window(), to);
    QCoreApplication::processEvents();
  }
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(Window(), button, {}, at);
    QCoreApplication::processEvents();
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Press(at, button);
    Release(at, button);
  }

private:
  // A widget's window exists only once it has been shown, so it is looked up at each event.
  QWindow* Window() const { return widget_ ? widget_->windowHandle() : window_; }

  QWidget* widget_ = nullptr;
  QWindow* window_ = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Touch.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>

#include <cstdlib>

bool FromFinger(const QMouseEvent& event) {
  return event.source() != Qt::MouseEventNotSynthesized || OnTouchScreen(event);
}

bool OnTouchScreen(const QPointerEvent& event) {
  const QPointingDevice* device = event.pointingDevice();
  return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

int HoldIntervalMs() {
  constexpr int kUsual = 800;
  const int interval = qGuiApp ? QGuiApplication::styleHints()->mousePressAndHoldInterval() : kUsual;
  return interval > 0 ? interval : kUsual;
}

int HoldTolerance() {
  // The distance a press may move before it counts as a drag is the one a held finger may
  // wander before it counts as dragging.
  constexpr int kUsual = 8;
  const int distance = qGuiApp ? QGuiApplication::styleHints()->startDragDistance() : kUsual;
  return distance > 0 ? distance : kUsual;
}

TFingerHold::TFingerHold() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A lift the window never heard of, such as one over another program's window, ends the
    // hold as well.
    if (held_ && (QGuiApplication::mouseButtons() & Qt::LeftButton)) held_(at_);
  });
}

void TFingerHold::Press(bool leftByFinger, TPoint global, std::function<void(TPoint)> held) {
  timer_.stop();
  if (!leftByFinger) return;
  pressed_ = at_ = global;
  held_ = std::move(held);
  timer_.start(HoldIntervalMs());
}

void TFingerHold::Move(TPoint global) {
  if (!timer_.isActive()) return;
  at_ = global;
  if (std::abs(at_.x - pressed_.x) + std::abs(at_.y - pressed_.y) > HoldTolerance()) timer_.stop();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Touch.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>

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

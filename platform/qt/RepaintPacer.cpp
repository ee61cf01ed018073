// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/RepaintPacer.h"

#include "qt/WindowSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Decides whether a window's update request is drawn now or held until the display begins its next
// frame. HoldUpdate() settles each request, and Drawn() asks for the next frame after a repaint
// with no input behind it. That frame, new input or Restart() then posts a held request again. A
// filter on the native window reports input and exposes.
bool IsInput(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TouchCancel:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease:
  case QEvent::Enter:
  case QEvent::Leave:
  // What the window system uncovered it needs at once, whatever the frame clock says.
  case QEvent::Expose: return true;
  default: return false;
  }
}

} // namespace

// Sees every input event on its way to the window's controls, and every expose.
class TRepaintPacer::TInputWatch : public QObject {
public:
  TInputWatch(QWidget* window, TRepaintPacer* pacer) : QObject(window), pacer_(pacer) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsInput(event->type())) pacer_->InputCame();
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) pacer_->exposed_();
    // False lets the event go on to the window: the filter only looks on.
    return false;
  }

private:
  TRepaintPacer* pacer_;
};

TRepaintPacer::TRepaintPacer(QWidget* window, std::function<void()> exposed)
    : window_(window), exposed_(std::move(exposed)) {}

TRepaintPacer::~TRepaintPacer() { delete inputWatch_; }

bool TRepaintPacer::HoldUpdate() {
  // Only a change without input waits, and only while a frame is awaited; after a pause the clock
  // is stopped and the change is drawn at once.
  if (!inputSinceFrame_ && frameClockRunning_) {
    frameHeld_ = true;
    return true;
  }
  paced_ = !inputSinceFrame_;
  inputSinceFrame_ = false;
  return false;
}

void TRepaintPacer::Drawn() {
  if (!paced_) return;
  // The number marks this wait as the current one: if Drawn() asks with 5 and Restart() moves on
  // to 6, a late answer for 5 is ignored.
  const unsigned serial = ++frameSerial_;
  frameClockRunning_ =
      WindowSystem().AtNextFrame(window_->windowHandle(), [window = QPointer<QWidget>(window_), this, serial] {
        if (window && frameSerial_ == serial) NextFrameBegan();
      });
}

void TRepaintPacer::Watch(QWindow* window) {
  if (!inputWatch_) inputWatch_ = new TInputWatch(window_, this);
  window->installEventFilter(inputWatch_);
}

void TRepaintPacer::Restart() {
  ++frameSerial_;
  NextFrameBegan();
}

void TRepaintPacer::NextFrameBegan() {
  frameClockRunning_ = false;
  ReleaseHeldFrame();
}

void TRepaintPacer::InputCame() {
  inputSinceFrame_ = true;
  ReleaseHeldFrame();
}

void TRepaintPacer::ReleaseHeldFrame() {
  if (!frameHeld_) return;
  // The toolkit sends no further request while it takes the held one for pending.
  frameHeld_ = false;
  // Posted, not sent, so the repaint runs from the event loop, after waiting events of normal
  // priority.
  QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

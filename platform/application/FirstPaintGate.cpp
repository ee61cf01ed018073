#include "application/FirstPaintGate.h"

#include "core/FirstFrame.h"
#include "drawing/TPicture.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

TFirstPaintGate::TFirstPaintGate(QWindow* main, std::vector<QPointer<QWidget>> held)
    : QObject(main), held_(std::move(held)) {
  for (QWidget* w : held_) w->setUpdatesEnabled(false);
  main->installEventFilter(this);
  QTimer::singleShot(kDeadlineMs, this, [this] { Open(); });
}

// The window paints as soon as it is first exposed, so the gate opens right after that.
bool TFirstPaintGate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
    watched->removeEventFilter(this);
    // After this paint has reached the screen.
    QTimer::singleShot(0, this, [this] { Open(); });
  }
  return false;
}

void TFirstPaintGate::Open() {
  if (opening_) return;
  opening_ = true;
  FirstFrameShown();
  // Under some window managers (weston's) the held window is exposed only while it is held,
  // and the update that enabling schedules never paints it: paint it here.
  for (QWidget* w : held_)
    if (w) {
      w->setUpdatesEnabled(true);
      w->repaint();
    }
  // The pictures of the windows not on screen yet are decoded now, long before they show.
  TPicture::DecodeAll();
  deleteLater();
}

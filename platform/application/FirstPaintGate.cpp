#include "application/FirstPaintGate.h"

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
  for (QWidget* w : held_)
    if (w) w->setUpdatesEnabled(true);
  deleteLater();
}

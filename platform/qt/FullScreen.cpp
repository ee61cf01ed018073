// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/FullScreen.h"

#include "qt/TopLevel.h"
#include "qt/WindowSystem.h"

#include <QEvent>
#include <QWindow>

void TFullScreenConfirmation::Shown() {
  if (QWindow* handle = top_->Window()->windowHandle(); handle && !waiting_) {
    waiting_ = true;
    handle->installEventFilter(this);
  }
}

bool TFullScreenConfirmation::eventFilter(QObject* watched, QEvent* event) {
  QWindow* handle = top_->Window()->windowHandle();
  if (waiting_ && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
    waiting_ = false;
    watched->removeEventFilter(this);
    reminders_ = kReminders;
    Confirm();
  }
  return false;
}

void TFullScreenConfirmation::Confirm() {
  if (reminders_ <= 0) return;
  --reminders_;
  TWindowSystem& system = WindowSystem();
  QWidget* window = top_->Window();
  system.ConfirmFullScreen(window->windowHandle(), window->geometry() != system.ScreenAreaForNewWindow());
}

void TFullScreenConfirmation::Placed() {
  // A window manager that missed the state may miss the first reminder as well, and shows so by
  // placing the window as an ordinary one: each such answer of its own is met with the request
  // again, until the window covers its screen. No clock is involved, so a busy machine that
  // delays the window manager delays the reminder with it.
  QWidget* window = top_->Window();
  if (reminders_ <= 0 || !window->isVisible() || !top_->FullScreen()) return;
  if (window->geometry() == WindowSystem().ScreenAreaForNewWindow())
    reminders_ = 0;
  else
    Confirm();
}

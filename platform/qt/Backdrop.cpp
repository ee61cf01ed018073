// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Backdrop.h"

#include "qt/TopLevel.h"
#include "qt/WindowSystem.h"

#include <QTimer>
#include <QWindow>

TBackdrop::~TBackdrop() { delete timer_; }

void TBackdrop::Drawn() {
  // A window manager that comes or goes takes the windows off the screen and puts them back, and
  // what was under them shows until the program draws them again. The window system is given the
  // window's look to show by itself meanwhile: its first one as soon as it is drawn, and later
  // ones once the window has stopped changing, so that a roll or a drag costs nothing more.
  if (!top_->FullScreen() || refused_ || !WindowSystem().KeepsBackdrops()) return;
  if (!timer_) {
    QWidget* window = top_->Window();
    timer_ = new QTimer(window);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, window, [this, window] {
      if (!window->isVisible() || !window->windowHandle()) return;
      if (top_->Cloaked() || !window->windowHandle()->isExposed()) {
        // Not on screen yet, as the board beneath the splash: its first look is taken soon after
        // it comes up, not at the player's first move, which would wait for the grab.
        if (!kept_) timer_->start(kStillMs);
        return;
      }
      kept_ = WindowSystem().SetBackdrop(window->windowHandle());
      // A window the server cannot copy is drawn as before, and its look is not asked for again
      // at every paint.
      refused_ = !kept_;
    });
  }
  timer_->start(kept_ ? kStillMs : 0);
}

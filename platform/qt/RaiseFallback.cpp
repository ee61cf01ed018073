// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/RaiseFallback.h"

#include "qt/WindowSystem.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kStackingPollMs = 100;
// How long a window manager may take to carry out a raise before it counts as refused.
constexpr int kStackingPolls = 6;

void HideCovered(QWidget* main) { main->hide(); }

// Waits for the window to reach the screen before the one below goes, so that nothing behind
// both shows in between.
void HideWhenExposed(QPointer<QWidget> shown, QPointer<QWidget> main, int polls) {
  if (!shown || !main || !shown->isVisible() || !main->isVisible()) return;
  if ((shown->windowHandle() && shown->windowHandle()->isExposed()) || polls <= 0) {
    HideCovered(main);
    return;
  }
  QTimer::singleShot(kStackingPollMs / 2, shown, [shown, main, polls] { HideWhenExposed(shown, main, polls - 1); });
}

void HideUnlessRaised(QPointer<QWidget> shown, QPointer<QWidget> main, int polls) {
  if (!shown || !main || !shown->isVisible() || !main->isVisible()) return;
  // Without an answer the raise is trusted.
  if (WindowSystem().RaiseHeld(shown->windowHandle(), main->windowHandle()) != TRaise::Refused) return;
  if (polls <= 0) {
    HideCovered(main);
    return;
  }
  QTimer::singleShot(kStackingPollMs, shown, [shown, main, polls] { HideUnlessRaised(shown, main, polls - 1); });
}

} // namespace

void UncoverFromMainWindow(QWidget* shown, QWidget* main) {
  if (!main || main == shown || !main->isVisible() || !shown->mask().isEmpty()) return;
  // A full-screen window covers the main window as meant, wherever the window manager put that.
  if (!shown->isFullScreen() && !shown->frameGeometry().contains(main->frameGeometry())) return;
  if (!WindowSystem().CanRaiseOwnWindows())
    HideWhenExposed(shown, main, 2 * kStackingPolls);
  else
    QTimer::singleShot(kStackingPollMs, shown, [shown = QPointer<QWidget>(shown), main = QPointer<QWidget>(main)] {
      HideUnlessRaised(shown, main, kStackingPolls);
    });
}

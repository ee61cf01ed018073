// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/MapBeneath.h"

#include "qt/FirstFrame.h"
#include "qt/TopLevel.h"
#include "qt/WindowSystem.h"

#include <QPointer>
#include <QWidget>

bool LeaveToStartUp(TTopLevel* top, std::function<bool()> wanted, std::function<void()> map) {
  if (!HoldingWorkUntilFirstFrame()) return false;
  // Where a window mapped later need not lie above it, it waits unmapped: mapped now and taken
  // away again before the main window comes, it may stay on screen.
  if (!WindowSystem().ShowsLaterWindowsAbove()) return true;
  if (!WindowSystem().CanKeepBelow()) return false;
  DeferUntilFirstFrame([window = QPointer<QWidget>(top->Window()), wanted = std::move(wanted), map = std::move(map)] {
    if (window && wanted() && !window->isVisible()) MapBeneath(TTopLevel::Of(window), map);
  });
  return true;
}

void MapBeneath(TTopLevel* top, const std::function<void()>& map) {
  // Left unfocused, which the toolkit settles when it makes the native window: keys meant for
  // the window on top must not reach one hidden under it, and a window manager lifts a focused
  // full-screen window over all others. Showing the window later activates it in so many words.
  QWidget* window = top->Window();
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->winId();
  // It lies under the main window from the start, and nothing of it is to be seen until then.
  top->SetCloaked(true);
  top->KeepBelow();
  top->SetInTaskBar(false);
  map();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Stacking.h"

#include "qt/TopLevel.h"
#include "qt/WindowSystem.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

std::vector<QPointer<QWidget>>& ShownOrder() {
  static std::vector<QPointer<QWidget>> order;
  return order;
}

} // namespace

void TStacking::FollowWindowManager() {
  // The windows are stacked again together, once for all of them.
  static QPointer<QObject> restacking;
  if (restacking != qApp) {
    restacking = qApp;
    WindowSystem().OnWindowManagerChange(qApp, [] { RestackAll(); });
  }
}

void TStacking::Shown(TTopLevel* top) {
  std::vector<QPointer<QWidget>>& order = ShownOrder();
  QWidget* window = top->Window();
  std::erase_if(order, [window](const QPointer<QWidget>& w) { return !w || w == window; });
  order.emplace_back(window);
}

TTopLevel* TStacking::Topmost() {
  const std::vector<QPointer<QWidget>>& order = ShownOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (TTopLevel* top = TTopLevel::Of(*it); top && (*it)->isVisible() && !top->KeptBelow()) return top;
  return nullptr;
}

void TStacking::RestackAll() {
  // A window manager that goes leaves the windows in any order, and one that takes over may
  // stack them as it likes: they are put back as they were, each window shown last on top and
  // those kept beneath below them all.
  TWindowSystem& system = WindowSystem();
  std::vector<QPointer<QWidget>>& order = ShownOrder();
  std::erase_if(order, [](const QPointer<QWidget>& w) { return !w; });
  for (TTopLevel* top : TTopLevel::All())
    if (top->KeptBelow() && top->Window()->isVisible()) {
      system.KeepBelow(top->Window()->windowHandle());
      top->Window()->lower();
    }
  QWidget* front = nullptr;
  for (const QPointer<QWidget>& window : order)
    if (TTopLevel* top = TTopLevel::Of(window); top && window->isVisible() && !top->KeptBelow()) {
      window->raise();
      front = window;
    }
  // A window manager that takes over lifts the window it makes active.
  if (front) front->activateWindow();
}

void TStacking::CameOnScreen(TTopLevel* front) {
  // A full-screen window in front hides every other full-screen window of the program, which it
  // covers: those are left out of the screen's picture once it is seen itself, so that no window
  // manager that comes, goes or takes over can bring one of them up in front of it, not even for
  // the moment before the program stacks them again. Its own paint for this expose goes out
  // first.
  if (!front->FullScreen() || Topmost() != front) return;
  QWidget* window = front->Window();
  QTimer::singleShot(0, window, [window] {
    TTopLevel* front = TTopLevel::Of(window);
    if (!front || Topmost() != front || !window->windowHandle() || !window->windowHandle()->isExposed()) return;
    for (TTopLevel* top : TTopLevel::All())
      if (top != front && top->Window()->isVisible() && top->FullScreen()) top->SetCloaked(true);
  });
}

void TStacking::Hidden() {
  // What the hidden window covered is seen again.
  if (TTopLevel* shown = Topmost()) shown->SetCloaked(false);
}

void TStacking::TakeTaskBar(TTopLevel* owner) {
  // The window switcher offers one window of the program: the one last brought to the front,
  // not a window it owns.
  if (owner->Window()->windowModality() != Qt::NonModal) return;
  for (TTopLevel* top : TTopLevel::All())
    if (top != owner) top->SetInTaskBar(false);
  owner->SetInTaskBar(true);
}

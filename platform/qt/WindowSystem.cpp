// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/WindowSystem.h"

#include "qt/ChooseWindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <memory>

TWindowSystem::~TWindowSystem() = default;

TRaise TWindowSystem::RaiseHeld(const QWindow*, const QWindow*) const { return TRaise::Unknown; }

bool TWindowSystem::WindowOrigin(const QWindow*, QPoint&) const { return false; }

QScreen* TWindowSystem::ScreenForNewWindow() const { return QGuiApplication::primaryScreen(); }

QRect TWindowSystem::ScreenAreaForNewWindow() const {
  const QScreen* s = ScreenForNewWindow();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QSize TWindowSystem::FirstPaintPixels(const QWindow* window, const QSize& size) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen || size.isEmpty()) return {};
  const qreal ratio = window->devicePixelRatio();
  const QSizeF pixels = QSizeF(size) * ratio;
  const QSizeF shown = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
  // Written so that a ratio that is no number at all fails every test too.
  const bool sane = std::isfinite(ratio) && ratio > 0 && pixels.width() >= 1 && pixels.height() >= 1 &&
                    pixels.width() <= shown.width() + 1 && pixels.height() <= shown.height() + 1 &&
                    pixels.width() * pixels.height() * 4 <= double(kMaxFirstPaintBytes);
  return sane ? pixels.toSize() : QSize();
}

// A watcher whose context is gone is dropped when the next one comes, so that windows made and
// destroyed again and again leave nothing behind.
void TWindowSystem::Add(std::vector<Watcher>& watchers, QObject* context, std::function<void()> changed) {
  std::erase_if(watchers, [](const Watcher& w) { return !w.context; });
  watchers.push_back({context, std::move(changed)});
}

void TWindowSystem::OnWindowManagerChange(QObject* context, std::function<void()> changed) {
  Add(managerWatchers_, context, std::move(changed));
}

void TWindowSystem::OnScreenChange(QObject* context, std::function<void()> changed) {
  Add(screenWatchers_, context, std::move(changed));
  WatchScreens();
}

void TWindowSystem::WindowManagerChanged() { Notify(managerWatchers_); }

void TWindowSystem::Notify(std::vector<Watcher>& watchers) {
  std::erase_if(watchers, [](const Watcher& w) { return !w.context; });
  // A watcher may add another one while it runs.
  const std::vector<Watcher> now = watchers;
  for (const Watcher& w : now)
    if (w.context) w.changed();
}

void TWindowSystem::WatchScreens() {
  auto* app = qGuiApp;
  if (watchingScreens_ || !app) return;
  watchingScreens_ = true;
  const auto changed = [this] { Notify(screenWatchers_); };
  const auto watch = [app, changed](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, app, changed);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(app, &QGuiApplication::screenAdded, app, [watch, changed](QScreen* screen) {
    watch(screen);
    changed();
  });
  // The screen that goes is still listed while it goes; the others are asked once it is gone.
  QObject::connect(app, &QGuiApplication::screenRemoved, app,
                   [changed] { QMetaObject::invokeMethod(qGuiApp, changed, Qt::QueuedConnection); });
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, changed);
}

namespace {

std::unique_ptr<TWindowSystem>& Chosen() {
  static std::unique_ptr<TWindowSystem> chosen;
  return chosen;
}

} // namespace

TWindowSystem& WindowSystem() {
  static TWindowSystem beforeTheToolkit;
  std::unique_ptr<TWindowSystem>& chosen = Chosen();
  if (chosen) return *chosen;
  if (!qGuiApp) return beforeTheToolkit;
  chosen = ChooseWindowSystem(QGuiApplication::platformName().toStdString()).open();
  // It lives as long as the toolkit's application, whose connection it uses.
  qAddPostRoutine([] { Chosen().reset(); });
  return *chosen;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/FirstFrame.h"

#include "qt/AssetPages.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

struct Held {
  bool holding = false;
  std::vector<std::function<void()>> work;
};

Held& State() {
  static Held held;
  return held;
}

// Watches the main window for its first expose and deletes itself once the frame is shown.
class TExposeWatch : public QObject {
public:
  explicit TExposeWatch(QWindow* main) {
    main->installEventFilter(this);
    // A main window that goes before its frame must not leave the held work waiting for it.
    connect(main, &QObject::destroyed, this, [this] { Shown(); });
    QTimer::singleShot(kFirstFrameDeadlineMs, this, [this] { Shown(); });
  }

  // The window paints as soon as it is first exposed, so the frame counts as shown right after.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { Shown(); });
    }
    return false;
  }

private:
  void Shown() {
    if (done_) return;
    done_ = true;
    FirstFrameShown();
    deleteLater();
  }

  bool done_ = false;
};

} // namespace

void DeferUntilFirstFrame(std::function<void()> work) {
  if (State().holding)
    State().work.push_back(std::move(work));
  else
    work();
}

void HoldWorkUntilFirstFrame() { State().holding = true; }

bool HoldingWorkUntilFirstFrame() { return State().holding; }

void FirstFrameShown() {
  Held& held = State();
  held.holding = false;
  // A piece of work may itself defer more; with holding off, that runs at once.
  std::vector<std::function<void()>> work = std::move(held.work);
  held.work.clear();
  for (auto& w : work) w();
  // What start-up left for the first frame has read every picture and font it needs.
  if (!work.empty()) GiveBackAssetPages();
}

void ShowFirstFrameWhenExposed(QWindow* main) {
  if (main)
    new TExposeWatch(main);
  else
    FirstFrameShown();
}

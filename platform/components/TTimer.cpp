// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TTimer.h"

#include "core/Dispatch.h"

#include <cstdio>

namespace {
// The benchmark counts the ticks a run of a timer had; each run is reported on standard error
// when the timer stops.
const bool countTicks = qEnvironmentVariableIsSet("TABULA_COUNT_TICKS");
} // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Coarse timers wander by several percent; the clock and the handover need whole seconds.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (countTicks) ++ticks_;
    CallHandler(OnTimer, this);
  });
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  if (timer_.isActive()) timer_.stop();
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Update();
}

void TTimer::Update() {
  const bool run = enabled_ && interval_ > 0 && static_cast<bool>(OnTimer);
  if (!run) {
    if (countTicks && timer_.isActive())
      std::fprintf(stderr, "timer %d ms: %d ticks in %lld ms\n", interval_, ticks_,
                   static_cast<long long>(running_.elapsed()));
    timer_.stop();
  } else if (!timer_.isActive()) {
    timer_.start(interval_);
    if (countTicks) {
      ticks_ = 0;
      running_.start();
    }
  }
}

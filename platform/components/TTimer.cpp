#include "components/TTimer.h"

#include "core/Dispatch.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Coarse timers wander by several percent; the clock and the handover need whole seconds.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { CallHandler(OnTimer, this); });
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
    timer_.stop();
  } else if (!timer_.isActive()) {
    timer_.start(interval_);
  }
}

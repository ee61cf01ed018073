// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TTimer.h"

#include "backend/Backend.h"
#include "core/Dispatch.h"

#include <cstdio>
#include <cstdlib>
namespace {
// The benchmark counts the ticks a run of a timer had; each run is reported on standard error
// when the timer stops.
const bool countTicks = std::getenv("TABULA_COUNT_TICKS") != nullptr;
} // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Made here and owned until destruction, so the other methods use timer_ without a null check.
  // The callback reads OnTimer at each tick, so a replaced handler serves the next one.
  timer_ = Backend().NewTimer([this] {
    if (countTicks) ++ticks_;
    CallHandler(OnTimer, this);
  });
}

// Defined here because the header only declares TNativeTimer, and unique_ptr needs the whole type
// to delete it.
TTimer::~TTimer() = default;

bool TTimer::Running() const { return timer_->Active(); }

int TTimer::RemainingTime() const { return timer_->RemainingMs(); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  // Update leaves an active timer alone, so it is stopped first. Going from 1000 to 200 while
  // running makes the next tick due 200 ms from now.
  if (timer_->Active()) timer_->Stop();
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Update();
}

// Brings the native timer in line with the three conditions. Calling it again during a run does
// not put off the next tick.
void TTimer::Update() {
  const bool run = enabled_ && interval_ > 0 && static_cast<bool>(OnTimer);
  if (!run) {
    if (countTicks && timer_->Active()) {
      const auto elapsed = std::chrono::steady_clock::now() - running_;
      std::fprintf(stderr, "timer %d ms: %d ticks in %lld ms\n", interval_, ticks_,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    }
    timer_->Stop();
  } else if (!timer_->Active()) {
    timer_->Start(interval_);
    if (countTicks) {
      ticks_ = 0;
      running_ = std::chrono::steady_clock::now();
    }
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TComponent.h"
#include "definitions/PropertyTable.h"

#include <chrono>
#include <memory>

class TNativeTimer;
// A message-based timer. It ticks every Interval milliseconds while it is enabled, has a
// positive interval and a handler. Enabling it when it is already enabled changes nothing;
// enabling it when it is off starts a fresh interval.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int interval);
  bool Running() const;
  // Milliseconds until the next tick, or -1 when none is due.
  int RemainingTime() const;

  // Assigning the handler of a running timer goes through SetOnTimer so the timer starts.
  void SetOnTimer(TNotifyEvent handler);
  TNotifyEvent OnTimer;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    t.Bool("Enabled", &TTimer::SetEnabled);
    t.Int("Interval", &TTimer::SetInterval);
    t.Event("OnTimer", &TTimer::OnTimer);
  }

  void Loaded() override { Update(); }

private:
  void Update();

  std::unique_ptr<TNativeTimer> timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  // Counted only for scripts/bench, which sets TABULA_COUNT_TICKS.
  int ticks_ = 0;
  std::chrono::steady_clock::time_point running_;
};

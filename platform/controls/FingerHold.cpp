// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FingerHold.h"

#include "backend/Backend.h"

#include <cstdlib>

TFingerHold::TFingerHold() = default;
TFingerHold::~TFingerHold() = default;

void TFingerHold::Press(bool leftByFinger, TPoint global, std::function<void(TPoint)> held) {
  Release();
  if (!leftByFinger) return;
  pressed_ = at_ = global;
  held_ = std::move(held);
  if (!timer_) timer_ = Backend().NewTimer([this] { Rested(); });
  timer_->Start(Backend().HoldIntervalMs());
}

void TFingerHold::Move(TPoint global) {
  if (!timer_ || !timer_->Active()) return;
  at_ = global;
  if (std::abs(at_.x - pressed_.x) + std::abs(at_.y - pressed_.y) > Backend().HoldTolerance()) timer_->Stop();
}

void TFingerHold::Release() {
  if (timer_) timer_->Stop();
}

void TFingerHold::Rested() {
  timer_->Stop();
  // A lift the window never heard of, such as one over another program's window, ends the
  // hold as well.
  if (held_ && Backend().LeftButtonHeld()) held_(at_);
}

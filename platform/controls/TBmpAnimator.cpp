// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TBmpAnimator.h"

#include "backend/Backend.h"

#include <algorithm>

TBmpAnimator::TBmpAnimator(TComponent* owner) : TControl(owner) {
  SetSize(50, 50);
  // The backend's timers are precise: the credits keep their one-second beat.
  timer_ = Backend().NewTimer([this] { Beat(); });
  UpdateTimer();
}

void TBmpAnimator::SetBitmap(const String& file) { SetBitmap(TPicture::FromAsset(file)); }

void TBmpAnimator::SetBitmap(const TPicture& bitmap) {
  bitmap_ = bitmap;
  BitmapChanged();
}

void TBmpAnimator::SetNumFrames(int frames) {
  frames = std::max(1, frames);
  if (frames == numFrames_) return;
  numFrames_ = frames;
  Invalidate();
}

void TBmpAnimator::SetOrientation(TAnimOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  Invalidate();
}

void TBmpAnimator::SetDirection(TAnimDirection direction) {
  if (direction == direction_) return;
  CatchUp();
  direction_ = direction;
  step_ = direction == tdBackward ? -1 : 1;
}

void TBmpAnimator::SetSpeed(int speed) {
  if (speed == speed_) return;
  speed_ = speed;
  UpdateTimer();
}

void TBmpAnimator::SetMin(int min) {
  if (min == min_) return;
  CatchUp();
  min_ = min;
}

void TBmpAnimator::SetMax(int max) {
  if (max == max_) return;
  CatchUp();
  max_ = max;
}

void TBmpAnimator::SetPosition(int position) {
  CatchUp();
  position_ = position;
  step_ = direction_ == tdBackward ? -1 : 1;
  if (position == frame_) return;
  frame_ = position;
  Invalidate();
}

void TBmpAnimator::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  Invalidate();
}

void TBmpAnimator::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  BitmapChanged();
}

void TBmpAnimator::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

long long TBmpAnimator::Elapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_).count();
}

void TBmpAnimator::Start(int interval) {
  timerInterval_ = interval;
  timer_->Start(interval);
}

int TBmpAnimator::Interval() const { return enabled_ && speed_ > 0 ? std::max(1, 1000 / speed_) : 0; }

int TBmpAnimator::CurrentFrame() const {
  const_cast<TBmpAnimator*>(this)->CatchUp();
  return frame_;
}

void TBmpAnimator::UpdateTimer() {
  const int interval = Interval();
  // Starting a running beat again would restart its interval, so only a change restarts it.
  if (interval == beat_) return;
  CatchUp();
  beat_ = interval;
  lastBeat_ = Elapsed();
  if (beat_ > 0 && Showing())
    Start(beat_);
  else
    timer_->Stop();
}

void TBmpAnimator::Beat() {
  lastBeat_ += beat_;
  // The first beat after a show may have come early, to keep the phase; the rest are regular.
  if (timerInterval_ != beat_) Start(beat_);
  Tick();
}

void TBmpAnimator::CatchUp() {
  // While the timer runs it ticks for itself; while it waits, the beats it let pass are counted.
  if (beat_ == 0 || timer_->Active()) return;
  const long long now = Elapsed();
  while (now - lastBeat_ >= beat_) {
    frame_ = NextFrame(frame_, step_, min_, max_, direction_);
    lastBeat_ += beat_;
  }
}

void TBmpAnimator::ShowingChanged(bool showing) {
  if (!showing) {
    timer_->Stop();
    return;
  }
  if (beat_ == 0 || timer_->Active()) return;
  CatchUp();
  Start(static_cast<int>(beat_ - (Elapsed() - lastBeat_)));
}

int TBmpAnimator::NextFrame(int current, int& step, int min, int max, TAnimDirection direction) {
  if (max <= min) return min;
  current = std::clamp(current, min, max);
  switch (direction) {
  case tdForward: return current < max ? current + 1 : min;
  case tdBackward: return current > min ? current - 1 : max;
  case tdFwdBack:
    if (step >= 0 && current == max)
      step = -1;
    else if (step < 0 && current == min)
      step = 1;
    else if (step == 0)
      step = 1;
    return current + step;
  }
  return min;
}

void TBmpAnimator::Tick() {
  CatchUp();
  frame_ = NextFrame(frame_, step_, min_, max_, direction_);
  // The new frame is drawn now, not whenever the window next repaints; hidden, this is a no-op.
  Repaint();
}

void TBmpAnimator::BitmapChanged() { Invalidate(); }

TRect TBmpAnimator::FrameRect(int frame) const {
  if (bitmap_.Empty() || frame < 0 || frame >= numFrames_) return {};
  if (orientation_ == toVertical) {
    const int h = bitmap_.Height() / numFrames_;
    return TRect::FromSize(0, frame * h, bitmap_.Width(), h);
  }
  const int w = bitmap_.Width() / numFrames_;
  return TRect::FromSize(frame * w, 0, w, bitmap_.Height());
}

void TBmpAnimator::Paint(TCanvas& canvas) {
  if (!transparent_) canvas.FillRect(TRect::FromSize(0, 0, Width(), Height()), Color());
  const TRect source = FrameRect(frame_);
  if (source.Empty()) return;
  TPoint at{0, 0};
  if (center_) at = {(Width() - source.Width()) / 2, (Height() - source.Height()) / 2};
  // Decoded on the first paint; the see-through copy is made once and shared.
  canvas.DrawPicturePart(at, bitmap_, PictureScale(), transparent_, source);
}

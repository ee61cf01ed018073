#include "controls/TBmpAnimator.h"

#include "drawing/Colors.h"

#include <QPainter>

#include <algorithm>

TBmpAnimator::TBmpAnimator(TComponent* owner) : TControl(owner) {
  resize(50, 50);
  // A coarse timer wanders by several per cent; the credits keep their one-second beat.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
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
  update();
}

void TBmpAnimator::SetOrientation(TAnimOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  update();
}

void TBmpAnimator::SetDirection(TAnimDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  step_ = direction == tdBackward ? -1 : 1;
}

void TBmpAnimator::SetSpeed(int speed) {
  if (speed == speed_) return;
  speed_ = speed;
  UpdateTimer();
}

void TBmpAnimator::SetMin(int min) { min_ = min; }

void TBmpAnimator::SetMax(int max) { max_ = max; }

void TBmpAnimator::SetPosition(int position) {
  position_ = position;
  step_ = direction_ == tdBackward ? -1 : 1;
  if (position == frame_) return;
  frame_ = position;
  update();
}

void TBmpAnimator::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  update();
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

int TBmpAnimator::Interval() const { return enabled_ && speed_ > 0 ? std::max(1, 1000 / speed_) : 0; }

void TBmpAnimator::UpdateTimer() {
  const int interval = Interval();
  if (interval == 0) {
    timer_.stop();
    return;
  }
  // Starting a running timer again would restart its interval, so only a change restarts it.
  if (timer_.isActive() && timer_.interval() == interval) return;
  timer_.start(interval);
}

int TBmpAnimator::NextFrame(int current, int& step, int min, int max, TAnimDirection direction) {
  if (max <= min) return min;
  current = std::clamp(current, min, max);
  switch (direction) {
  case tdForward: return current < max ? current + 1 : min;
  case tdBackward: return current > min ? current - 1 : max;
  case tdFwdBack:
    if (step >= 0 && current == max) step = -1;
    else if (step < 0 && current == min) step = 1;
    else if (step == 0) step = 1;
    return current + step;
  }
  return min;
}

void TBmpAnimator::Tick() {
  frame_ = NextFrame(frame_, step_, min_, max_, direction_);
  // The new frame is drawn now, not whenever the window next repaints; hidden, this is a no-op.
  repaint();
}

void TBmpAnimator::BitmapChanged() {
  // The see-through colour is taken out once here, not at every paint.
  drawn_ = bitmap_.Empty() ? QImage() : transparent_ ? bitmap_.Transparent() : bitmap_.Image();
  update();
}

QRect TBmpAnimator::FrameRect(int frame) const {
  if (drawn_.isNull() || frame < 0 || frame >= numFrames_) return {};
  if (orientation_ == toVertical) {
    const int h = drawn_.height() / numFrames_;
    return QRect(0, frame * h, drawn_.width(), h);
  }
  const int w = drawn_.width() / numFrames_;
  return QRect(frame * w, 0, w, drawn_.height());
}

void TBmpAnimator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), ToQColor(Color()));
  const QRect source = FrameRect(frame_);
  if (source.isEmpty()) return;
  QPoint at(0, 0);
  if (center_) at = QPoint((width() - source.width()) / 2, (height() - source.height()) / 2);
  if (const QImage* sharp = bitmap_.Sharp(devicePixelRatioF(), transparent_))
    painter.drawImage(at, *sharp, QRect(source.topLeft() * 2, source.size() * 2));
  else
    painter.drawImage(at, drawn_, source);
}

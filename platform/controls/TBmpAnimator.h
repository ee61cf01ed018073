// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"
#include "controls/TControl.h"
#include "drawing/TPicture.h"

#include <chrono>
#include <memory>

class TNativeTimer;

enum class TAnimOrientation { toVertical, toHorizontal };
using enum TAnimOrientation;
enum class TAnimDirection { tdForward, tdBackward, tdFwdBack };
using enum TAnimDirection;

// Shows one frame of a strip of equal frames at a time and moves on to the next at every tick
// of its own timer, Speed ticks a second, for as long as it is enabled, shown or not.
class TBmpAnimator : public TControl {
public:
  explicit TBmpAnimator(TComponent* owner);
  void DecodePictures() const override { bitmap_.Image(); }

  const TPicture& Bitmap() const { return bitmap_; }
  void SetBitmap(const String& file);
  void SetBitmap(const TPicture& bitmap);
  int NumFrames() const { return numFrames_; }
  void SetNumFrames(int frames);
  TAnimOrientation Orientation() const { return orientation_; }
  void SetOrientation(TAnimOrientation orientation);
  TAnimDirection Direction() const { return direction_; }
  void SetDirection(TAnimDirection direction);
  int Speed() const { return speed_; }
  void SetSpeed(int speed);
  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  // The frame shown first; setting it shows that frame and starts the run from it forward.
  int Position() const { return position_; }
  void SetPosition(int position);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  int CurrentFrame() const;
  // The timer's interval in milliseconds; 0 while it does not run.
  int Interval() const;
  // Hidden, the animator keeps its beat without waking the program: the frames it would have
  // shown are counted when it is shown again or asked for its frame.
  bool Running() const { return beat_ > 0; }
  // What one tick of the timer does: move to the next frame and draw it at once.
  void Tick();

  // The frame after |current| in a run from min to max. |step| is +1 or -1, the way a
  // forward-and-back run is heading; it is turned round at either end.
  static int NextFrame(int current, int& step, int min, int max, TAnimDirection direction);

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Picture("Bitmap", static_cast<void (TBmpAnimator::*)(const String&)>(&TBmpAnimator::SetBitmap));
    t.Int("NumFrames", &TBmpAnimator::SetNumFrames);
    t.Enum("Orientation", &TBmpAnimator::SetOrientation,
           TEnumNames<TAnimOrientation>{{"toVertical", toVertical}, {"toHorizontal", toHorizontal}});
    t.Enum("Direction", &TBmpAnimator::SetDirection,
           TEnumNames<TAnimDirection>{{"tdForward", tdForward}, {"tdBackward", tdBackward}, {"tdFwdBack", tdFwdBack}});
    t.Int("Speed", &TBmpAnimator::SetSpeed);
    t.Int("Min", &TBmpAnimator::SetMin);
    t.Int("Max", &TBmpAnimator::SetMax);
    t.Int("Position", &TBmpAnimator::SetPosition);
    t.Bool("Center", &TBmpAnimator::SetCenter);
    t.Bool("Transparent", &TBmpAnimator::SetTransparent);
    t.Bool("Enabled", &TBmpAnimator::SetEnabled);
  }

protected:
  void Paint(TCanvas& canvas) override;
  void ShowingChanged(bool showing) override;

private:
  void BitmapChanged();
  void UpdateTimer();
  void Start(int interval);
  void Beat();
  void CatchUp();
  TRect FrameRect(int frame) const;

  TPicture bitmap_;
  long long Elapsed() const;

  std::unique_ptr<TNativeTimer> timer_;
  // The interval the timer was last started with.
  int timerInterval_ = 0;
  std::chrono::steady_clock::time_point clock_ = std::chrono::steady_clock::now();
  long long lastBeat_ = 0;
  int beat_ = 0;
  TAnimOrientation orientation_ = toVertical;
  TAnimDirection direction_ = tdForward;
  int numFrames_ = 1;
  int speed_ = 1;
  int min_ = 0;
  int max_ = 0;
  int position_ = 0;
  int frame_ = 0;
  int step_ = 1;
  bool center_ = false;
  bool transparent_ = false;
  bool enabled_ = true;
};

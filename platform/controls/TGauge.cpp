// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TGauge.h"

#include <algorithm>
#include <string>

// Keeps a progress value within a range and paints it as a bar that grows from the left edge or up
// from the bottom. The setters store a value and ask for a repaint when it differs from the old
// one, and Paint then works from the stored fields. Each write to the progress or to a limit
// passes through ClampedProgress, so Paint and PercentDone can take the progress as lying in the
// range.
TGauge::TGauge(TComponent* owner) : TControl(owner) { SetSize(100, 100); }

void TGauge::SetProgress(int progress) {
  progress = ClampedProgress(progress);
  if (progress == progress_) return;
  progress_ = progress;
  Invalidate();
}

// std::clamp is undefined when its upper bound is below its lower one. That can happen between
// setting one limit and the other, so a reversed range counts as the single value min_.
int TGauge::ClampedProgress(int progress) const { return std::clamp(progress, min_, std::max(min_, max_)); }

void TGauge::SetMinValue(int value) {
  if (value == min_) return;
  min_ = value;
  // A range that shrinks past the progress takes the progress with it.
  progress_ = ClampedProgress(progress_);
  Invalidate();
}

void TGauge::SetMaxValue(int value) {
  if (value == max_) return;
  max_ = value;
  progress_ = ClampedProgress(progress_);
  Invalidate();
}

void TGauge::SetKind(TGaugeKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  Invalidate();
}

void TGauge::SetBackColor(TColor color) {
  if (color == backColor_) return;
  backColor_ = color;
  Invalidate();
}

void TGauge::SetForeColor(TColor color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  Invalidate();
}

void TGauge::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Invalidate();
}

void TGauge::SetShowText(bool show) {
  if (show == showText_) return;
  showText_ = show;
  Invalidate();
}

void TGauge::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

int TGauge::PercentDone() const {
  // Widened before subtracting, so that limits far apart cannot overflow an int, nor can the
  // multiplication by 100 below.
  const long long range = static_cast<long long>(max_) - min_;
  if (range <= 0) return 0;
  // The division drops the fraction: 2 of 3 gives 66, and 100 appears only once the progress
  // reaches max_.
  return static_cast<int>((static_cast<long long>(progress_) - min_) * 100 / range);
}

void TGauge::Paint(TCanvas& canvas) {
  TRect area = TRect::FromSize(0, 0, Width(), Height());
  if (borderStyle_ == bsSingle) {
    canvas.FillRect(area, clBlack);
    area = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  }
  canvas.FillRect(area, backColor_);
  const int percent = PercentDone();
  TRect done = area;
  // The bar follows the whole percentage, so it agrees with the text: at 50 percent a framed gauge
  // 100 wide fills 98 * 50 / 100 = 49 pixels.
  if (kind_ == gkHorizontalBar)
    done.right = area.left + area.Width() * percent / 100;
  else
    done.top = area.bottom - area.Height() * percent / 100;
  if (percent > 0) canvas.FillRect(done, foreColor_);
  if (showText_) canvas.DrawTextCentred(area, std::to_string(percent) + "%", font_, font_.Color);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TGauge.h"

#include "drawing/Colors.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(TComponent* owner) : TControl(owner) { resize(100, 100); }

void TGauge::SetProgress(int progress) {
  progress = ClampedProgress(progress);
  if (progress == progress_) return;
  progress_ = progress;
  update();
}

int TGauge::ClampedProgress(int progress) const { return std::clamp(progress, min_, std::max(min_, max_)); }

void TGauge::SetMinValue(int value) {
  if (value == min_) return;
  min_ = value;
  // A range that shrinks past the progress takes the progress with it.
  progress_ = ClampedProgress(progress_);
  update();
}

void TGauge::SetMaxValue(int value) {
  if (value == max_) return;
  max_ = value;
  progress_ = ClampedProgress(progress_);
  update();
}

void TGauge::SetKind(TGaugeKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

void TGauge::SetBackColor(TColor color) {
  if (color == backColor_) return;
  backColor_ = color;
  update();
}

void TGauge::SetForeColor(TColor color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  update();
}

void TGauge::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  update();
}

void TGauge::SetShowText(bool show) {
  if (show == showText_) return;
  showText_ = show;
  update();
}

void TGauge::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  update();
}

int TGauge::PercentDone() const {
  const long long range = static_cast<long long>(max_) - min_;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<long long>(progress_) - min_) * 100 / range);
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  if (borderStyle_ == bsSingle) {
    painter.fillRect(area, Qt::black);
    area.adjust(1, 1, -1, -1);
  }
  painter.fillRect(area, ToQColor(backColor_));
  const int percent = PercentDone();
  QRect done = area;
  if (kind_ == gkHorizontalBar)
    done.setWidth(area.width() * percent / 100);
  else
    done.setTop(area.bottom() + 1 - area.height() * percent / 100);
  if (percent > 0) painter.fillRect(done, ToQColor(foreColor_));
  if (showText_) {
    const QFont font = font_.ToQFont();
    InstallFaceFor(font);
    painter.setFont(font);
    painter.setPen(ToQColor(font_.Color));
    painter.drawText(area, Qt::AlignCenter, QString::number(percent) + QLatin1Char('%'));
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TDigitsPanel.h"

#include "drawing/Colors.h"

#include <QPainter>
#include <QRegion>
#include <cstdlib>

namespace {
constexpr int kCells = 11;
constexpr int kDarkCell = 10;
constexpr int kMaxLength = 9;
} // namespace

TDigitsPanel::TDigitsPanel(TComponent* owner)
    : TControl(owner), tile_(new TServerTile(this, [this](QPainter& p, qreal ratio) { Paint(p, ratio); })) {
  SetColor(clBlack);
  Resize();
}

void TDigitsPanel::SetValue(int value) {
  long long modulus = 1;
  for (int i = 0; i < length_; ++i) modulus *= 10;
  const int stored = static_cast<int>(std::llabs(static_cast<long long>(value)) % modulus);
  if (stored == value_) return;
  const QString before = Text();
  value_ = stored;
  // Only the cells whose digit changed are drawn again: a clock tick is usually one cell.
  const QString after = Text();
  const int cellW = digits_.Width() / kCells;
  const int inner = BevelsWidth() + margin_;
  QRegion changed;
  for (int i = 0; i < after.size(); ++i)
    if (i >= before.size() || before[i] != after[i])
      changed += QRect(inner + i * (cellW + margin_), inner, cellW, digits_.Height());
  if (changed.isEmpty() || tile_->Show(changed.boundingRect())) return;
  for (const QRect& cell : changed) update(cell);
}

void TDigitsPanel::SetLength(int length) {
  length = std::clamp(length, 1, kMaxLength);
  if (length == length_) return;
  length_ = length;
  SetValue(value_);
  Resize();
}

void TDigitsPanel::SetMargin(int margin) {
  if (margin == margin_ || margin < 0) return;
  margin_ = margin;
  Resize();
}

void TDigitsPanel::SetBevelWidth(int width) {
  if (width == bevelWidth_ || width < 0) return;
  bevelWidth_ = width;
  Resize();
}

void TDigitsPanel::SetBevelInner(TBevelCut cut) {
  if (cut == bevelInner_) return;
  bevelInner_ = cut;
  Resize();
}

void TDigitsPanel::SetBevelOuter(TBevelCut cut) {
  if (cut == bevelOuter_) return;
  bevelOuter_ = cut;
  Resize();
}

void TDigitsPanel::SetDigits(const String& file) { SetDigits(TPicture::FromAsset(file)); }

void TDigitsPanel::SetDigits(const TPicture& strip) {
  digits_ = strip;
  Resize();
}

int TDigitsPanel::BevelsWidth() const { return ((bevelOuter_ != bvNone) + (bevelInner_ != bvNone)) * bevelWidth_; }

void TDigitsPanel::Resize() {
  const int cellW = digits_.Width() / kCells;
  const int cellH = digits_.Height();
  const int bevels = BevelsWidth();
  resize(2 * bevels + length_ * cellW + (length_ + 1) * margin_, 2 * bevels + cellH + 2 * margin_);
  tile_->Withdraw();
  update();
}

QString TDigitsPanel::Text() const { return QString::asprintf("%*d", length_, value_); }

void TDigitsPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, PictureScale());
}

void TDigitsPanel::Paint(QPainter& painter, qreal ratio) const {
  const QColor fill = ToQColor(Color());
  QRect inner = rect();
  DrawBevel(painter, inner, bevelOuter_, bevelWidth_, fill);
  DrawBevel(painter, inner, bevelInner_, bevelWidth_, fill);
  painter.fillRect(inner, fill);
  if (digits_.Empty()) return;

  const int cellW = digits_.Width() / kCells;
  const int cellH = digits_.Height();
  const QString text = Text();
  const QImage& strip = digits_.At(TPicture::ScaleFor(ratio), false);
  const int k = int(strip.devicePixelRatio());
  int x = inner.left() + margin_;
  const int y = inner.top() + margin_;
  for (QChar c : text) {
    const int cell = c.isDigit() ? c.digitValue() : kDarkCell;
    painter.drawImage(QPoint(x, y), strip, QRect(cell * cellW * k, 0, cellW * k, cellH * k));
    x += cellW + margin_;
  }
}

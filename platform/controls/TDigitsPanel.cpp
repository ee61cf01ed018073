// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TDigitsPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Shows a number as a row of digit pictures cut from one strip, inside up to two bevels. SetValue
// cuts the number to the panel's length and redraws just the cells that differ, through tile_ if
// it accepts the area and by Invalidate otherwise. Changes of length, margin, bevels or strip go
// through Resize, which derives the control's size from them and redraws it whole. Both the tile
// and Paint draw with PaintAt, so they share one layout.
constexpr int kCells = 11;
// Digits 0 to 9 fill cells 0 to 9 of the strip; this one stands for a leading blank.
constexpr int kDarkCell = 10;
// Nine digits reach 999999999, which fits an int; ten would not.
constexpr int kMaxLength = 9;
} // namespace

TDigitsPanel::TDigitsPanel(TComponent* owner)
    : TControl(owner),
      tile_(std::make_unique<TServerTile>(this, [this](TCanvas& canvas, int scale) { PaintAt(canvas, scale); })) {
  SetColor(clBlack);
  Resize();
}

void TDigitsPanel::SetValue(int value) {
  long long modulus = 1;
  for (int i = 0; i < length_; ++i) modulus *= 10;
  // Drops the sign and the leading digits: with length 3, -1234 is stored as 234. Widening before
  // llabs keeps the lowest int from overflowing.
  const int stored = static_cast<int>(std::llabs(static_cast<long long>(value)) % modulus);
  if (stored == value_) return;
  const String before = Text();
  value_ = stored;
  // Only the cells whose digit changed are drawn again: a clock tick is usually one cell.
  const String after = Text();
  const int cellW = digits_.Width() / kCells;
  const int inner = BevelsWidth() + margin_;
  std::vector<TRect> changed;
  TRect bounding;
  for (size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || before[i] != after[i]) {
      // Must match the positions in PaintAt. With cells 13 wide, a margin of 1 and bevels of 2 in
      // total, inner is 3 and cell 2 starts at 3 + 2 * 14 = 31.
      const TRect cell = TRect::FromSize(inner + int(i) * (cellW + margin_), inner, cellW, digits_.Height());
      bounding = changed.empty() ? cell
                                 : TRect{std::min(bounding.left, cell.left), std::min(bounding.top, cell.top),
                                         std::max(bounding.right, cell.right), std::max(bounding.bottom, cell.bottom)};
      changed.push_back(cell);
    }
  if (changed.empty() || tile_->Show(bounding)) return;
  for (const TRect& cell : changed) Invalidate(cell);
}

void TDigitsPanel::SetLength(int length) {
  length = std::clamp(length, 1, kMaxLength);
  if (length == length_) return;
  length_ = length;
  // Cuts the stored value to the new length: 1234 at length 2 becomes 34, and lengthening again
  // does not bring 1234 back.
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
  SetSize(2 * bevels + length_ * cellW + (length_ + 1) * margin_, 2 * bevels + cellH + 2 * margin_);
  // Needed even if SetSize changes nothing, as when only a bevel's cut differs: the tile and the
  // window would keep the old look.
  tile_->Withdraw();
  Invalidate();
}

String TDigitsPanel::Text() const {
  char text[32];
  // Pads with spaces on the left: 42 at length 4 gives two blanks, then 4 and 2.
  std::snprintf(text, sizeof text, "%*d", length_, value_);
  return text;
}

void TDigitsPanel::Paint(TCanvas& canvas) { PaintAt(canvas, PictureScale()); }

void TDigitsPanel::PaintAt(TCanvas& canvas, int scale) const {
  TRect inner = TRect::FromSize(0, 0, Width(), Height());
  canvas.Bevel(inner, bevelOuter_, bevelWidth_, Color());
  canvas.Bevel(inner, bevelInner_, bevelWidth_, Color());
  canvas.FillRect(inner, Color());
  if (digits_.Empty()) return;

  const int cellW = digits_.Width() / kCells;
  const int cellH = digits_.Height();
  int x = inner.left + margin_;
  const int y = inner.top + margin_;
  for (char c : Text()) {
    const int cell = c >= '0' && c <= '9' ? c - '0' : kDarkCell;
    canvas.DrawPicturePart({x, y}, digits_, scale, false, TRect::FromSize(cell * cellW, 0, cellW, cellH));
    x += cellW + margin_;
  }
}

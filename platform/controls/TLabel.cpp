// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLabel.h"

#include "backend/Backend.h"

TLabel::TLabel(TComponent* owner) : TControl(owner) { SetSize(65, 13); }

void TLabel::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AdjustSize();
  Invalidate();
}

void TLabel::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  AdjustSize();
  Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Invalidate();
}

void TLabel::SetLabelColor(TColor color) {
  ownColor_ = true;
  SetColor(color);
}

// Measuring loads the caption's font, which no label on the splash needs: at start-up that
// waits until the splash is on screen, while the labels' windows are still covered or hidden.
void TLabel::Loaded() {
  Backend().DeferUntilFirstFrame([this, alive = Alive()] {
    if (!alive.expired()) AdjustSize();
  });
}

void TLabel::AdjustSize() {
  // Each font property loads a font of its own; only the last one is worth measuring.
  if (!autoSize_ || Loading()) return;
  const TTextExtent extent = Backend().MeasureText(font_, caption_);
  SetSize(extent.width, extent.height);
}

void TLabel::Paint(TCanvas& canvas) {
  if (!transparent_)
    canvas.FillRect(TRect::FromSize(0, 0, Width(), Height()), ownColor_ ? Color() : WindowColor(Color()));
  canvas.DrawText({0, 0}, caption_, font_, font_.Color);
}

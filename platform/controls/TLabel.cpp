// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLabel.h"

#include "drawing/Colors.h"
#include "qt/FirstFrame.h"

#include <QPainter>
#include <QPointer>

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  qfont_ = font_.ToQFont();
  resize(65, 13);
}

void TLabel::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  text_ = QString::fromStdString(caption);
  AdjustSize();
  update();
}

void TLabel::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  qfont_ = font_.ToQFont();
  AdjustSize();
  update();
}

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  update();
}

void TLabel::SetLabelColor(TColor color) {
  ownColor_ = true;
  SetColor(color);
}

// Measuring loads the caption's font, which no label on the splash needs: at start-up that
// waits until the splash is on screen, while the labels' windows are still covered or hidden.
void TLabel::Loaded() {
  DeferUntilFirstFrame([label = QPointer<TLabel>(this)] {
    if (label) label->AdjustSize();
  });
}

void TLabel::AdjustSize() {
  // Each font property loads a font of its own; only the last one is worth measuring.
  if (!autoSize_ || Loading()) return;
  InstallFaceFor(qfont_);
  const QFontMetrics metrics(qfont_);
  resize(metrics.horizontalAdvance(text_), metrics.height());
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) {
    const QColor back =
        ownColor_ || !parentWidget() ? ToQColor(Color()) : parentWidget()->palette().color(QPalette::Window);
    painter.fillRect(rect(), back);
  }
  InstallFaceFor(qfont_);
  painter.setFont(qfont_);
  painter.setPen(ToQColor(font_.Color));
  painter.drawText(QPoint(0, QFontMetrics(qfont_).ascent()), text_);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TSpeedButton.h"

#include "drawing/Bevel.h"
#include "drawing/Colors.h"

#include "qt/Touch.h"

#include <QEnterEvent>
#include <QPainter>

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) {
  qfont_ = font_.ToQFont();
  resize(23, 22);
}

void TSpeedButton::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  text_ = QString::fromStdString(caption);
  update();
}

void TSpeedButton::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  qfont_ = font_.ToQFont();
  update();
}

void TSpeedButton::SetGlyph(const String& file) {
  glyph_ = TPicture::FromAsset(file);
  update();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  update();
}

void TSpeedButton::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  update();
}

void TSpeedButton::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  update();
}

void TSpeedButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  update();
}

void TSpeedButton::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  update();
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
  // The toolkit says a finger's pointer has entered the button as the finger touches it.
  if (!OnTouchScreen(*event)) SetHot(true);
}

void TSpeedButton::leaveEvent(QEvent*) { SetHot(false); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft) SetDown(true);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  const bool inside = rect().contains(x, y);
  // The toolkit sends no leave while the button holds the mouse, so the hover follows moves.
  SetHot(inside && (!ByFinger() || Pressed()));
  if (Pressed()) SetDown(inside && (shift & ssLeft));
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  SetDown(false);
  // A finger that lifts leaves nothing over the button, whatever pointer the system made for it.
  SetHot(!ByFinger() && rect().contains(x, y));
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect frame = rect();
  const QColor light = ToQColor(clBtnHighlight);
  const QColor shadow = ToQColor(clBtnShadow);
  if (!flat_) {
    painter.fillRect(frame, ToQColor(clBtnFace));
    if (down_)
      DrawFrame3D(painter, frame, shadow, light, 1);
    else
      DrawFrame3D(painter, frame, light, shadow, 1);
  } else if (down_) {
    DrawFrame3D(painter, frame, shadow, light, 1);
  } else if (hot_) {
    DrawFrame3D(painter, frame, light, shadow, 1);
  }

  InstallFaceFor(qfont_);
  const QFontMetrics metrics(qfont_);
  const QSize textSize(metrics.horizontalAdvance(text_), text_.isEmpty() ? 0 : metrics.height());
  const QSize glyphSize = glyph_.Empty() ? QSize(0, 0) : QSize(glyph_.Width(), glyph_.Height());
  const int gap = textSize.isEmpty() || glyphSize.isEmpty() ? 0 : spacing_;
  const bool vertical = layout_ == blGlyphTop || layout_ == blGlyphBottom;
  const int blockW =
      vertical ? std::max(textSize.width(), glyphSize.width()) : textSize.width() + gap + glyphSize.width();
  const int blockH =
      vertical ? textSize.height() + gap + glyphSize.height() : std::max(textSize.height(), glyphSize.height());
  QPoint origin((width() - blockW) / 2, (height() - blockH) / 2);
  if (down_) origin += QPoint(1, 1);

  QPoint textAt, glyphAt;
  switch (layout_) {
  case blGlyphBottom:
    textAt = origin + QPoint((blockW - textSize.width()) / 2, 0);
    glyphAt = origin + QPoint((blockW - glyphSize.width()) / 2, textSize.height() + gap);
    break;
  case blGlyphTop:
    glyphAt = origin + QPoint((blockW - glyphSize.width()) / 2, 0);
    textAt = origin + QPoint((blockW - textSize.width()) / 2, glyphSize.height() + gap);
    break;
  case blGlyphRight:
    textAt = origin + QPoint(0, (blockH - textSize.height()) / 2);
    glyphAt = origin + QPoint(textSize.width() + gap, (blockH - glyphSize.height()) / 2);
    break;
  case blGlyphLeft:
    glyphAt = origin + QPoint(0, (blockH - glyphSize.height()) / 2);
    textAt = origin + QPoint(glyphSize.width() + gap, (blockH - textSize.height()) / 2);
    break;
  }
  // Decoded on the first paint; the see-through copy is made once and shared.
  if (!glyph_.Empty()) {
    painter.drawImage(glyphAt, glyph_.At(PictureScale(), true));
  }
  if (!text_.isEmpty()) {
    painter.setFont(qfont_);
    painter.setPen(ToQColor(font_.Color));
    painter.drawText(textAt + QPoint(0, metrics.ascent()), text_);
  }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TSpeedButton.h"

#include "backend/Backend.h"

// Draws a button with a caption and a glyph, and tracks two states: hot, for a pointer over it,
// and down, for a press. The mouse handlers work out both states and pass them to SetHot and
// SetDown, which repaint on a change. Paint picks the frame from these states, then lays out
// caption and glyph as one centred block.
TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) { SetSize(23, 22); }

void TSpeedButton::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void TSpeedButton::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

void TSpeedButton::SetGlyph(const String& file) {
  // There is no check for the same file, so setting it again still asks for a repaint.
  glyph_ = TPicture::FromAsset(file);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TSpeedButton::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  Invalidate();
}

void TSpeedButton::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  Invalidate();
}

void TSpeedButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

void TSpeedButton::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  Invalidate();
}

void TSpeedButton::MouseEnter(bool onTouchScreen) {
  // The system says a finger's pointer has entered the button as the finger touches it.
  if (!onTouchScreen) SetHot(true);
}

void TSpeedButton::MouseLeave() { SetHot(false); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft) SetDown(true);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  const bool inside = ClientRect().Contains({x, y});
  // No leave comes while the button holds the mouse, so the hover follows moves.
  SetHot(inside && (!ByFinger() || Pressed()));
  // Dragging off the button raises it and dragging back lowers it again, as long as the left
  // button stays held.
  if (Pressed()) SetDown(inside && (shift & ssLeft));
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  SetDown(false);
  // A finger that lifts leaves nothing over the button, whatever pointer the system made for it.
  SetHot(!ByFinger() && ClientRect().Contains({x, y}));
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect frame = TRect::FromSize(0, 0, Width(), Height());
  // A button that is not flat shows its frame at all times, so being hot changes nothing in its
  // look. A flat one fills no background and has a frame only while down or hot.
  if (!flat_) {
    canvas.FillRect(frame, clBtnFace);
    if (down_)
      canvas.Frame3D(frame, clBtnShadow, clBtnHighlight, 1);
    else
      canvas.Frame3D(frame, clBtnHighlight, clBtnShadow, 1);
  } else if (down_) {
    canvas.Frame3D(frame, clBtnShadow, clBtnHighlight, 1);
  } else if (hot_) {
    canvas.Frame3D(frame, clBtnHighlight, clBtnShadow, 1);
  }

  const TTextExtent extent = Backend().MeasureText(font_, caption_);
  // The height measured for an empty caption is dropped, so that it takes no room in the block.
  const TSize textSize{extent.width, caption_.empty() ? 0 : extent.height};
  const TSize glyphSize = glyph_.Empty() ? TSize{0, 0} : TSize{glyph_.Width(), glyph_.Height()};
  // Spacing counts only between two visible parts; with one alone it would push that part off
  // centre.
  const int gap = textSize.Empty() || glyphSize.Empty() ? 0 : spacing_;
  const bool vertical = layout_ == blGlyphTop || layout_ == blGlyphBottom;
  // Along the layout's direction the sizes and the gap add up, and across it the larger size
  // counts. With the glyph on the left, a 16 by 16 glyph, a 40 by 13 caption and spacing 4 make a
  // block of 60 by 16. In a button of 80 by 22 it starts at (10, 3), with the glyph there and the
  // caption at (30, 4).
  const int blockW = vertical ? std::max(textSize.width, glyphSize.width) : textSize.width + gap + glyphSize.width;
  const int blockH = vertical ? textSize.height + gap + glyphSize.height : std::max(textSize.height, glyphSize.height);
  TPoint origin{(Width() - blockW) / 2, (Height() - blockH) / 2};
  // Moving the origin shifts glyph and caption together, so the whole content appears to sink with
  // the press.
  if (down_) origin = {origin.x + 1, origin.y + 1};

  TPoint textAt, glyphAt;
  // The second part starts after the first part's size and the gap, and each part is centred
  // across the block. With one part missing, its size and the gap are 0, so the other fills the
  // block in any layout.
  switch (layout_) {
  case blGlyphBottom:
    textAt = {origin.x + (blockW - textSize.width) / 2, origin.y};
    glyphAt = {origin.x + (blockW - glyphSize.width) / 2, origin.y + textSize.height + gap};
    break;
  case blGlyphTop:
    glyphAt = {origin.x + (blockW - glyphSize.width) / 2, origin.y};
    textAt = {origin.x + (blockW - textSize.width) / 2, origin.y + glyphSize.height + gap};
    break;
  case blGlyphRight:
    textAt = {origin.x, origin.y + (blockH - textSize.height) / 2};
    glyphAt = {origin.x + textSize.width + gap, origin.y + (blockH - glyphSize.height) / 2};
    break;
  case blGlyphLeft:
    glyphAt = {origin.x, origin.y + (blockH - glyphSize.height) / 2};
    textAt = {origin.x + glyphSize.width + gap, origin.y + (blockH - textSize.height) / 2};
    break;
  }
  canvas.DrawPicture(glyphAt, glyph_, PictureScale(), true);
  if (!caption_.empty()) canvas.DrawText(textAt, caption_, font_, font_.Color);
}

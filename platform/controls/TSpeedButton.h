// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "core/Font.h"
#include "drawing/TPicture.h"

// A button whose content is a caption and a glyph, configured by name from a window definition
// through DefineProperties. The mouse overrides and the private SetHot and SetDown deal with two
// flags, hot_ and down_, which other code can read but not set. The four layout values name the
// side on which the glyph sits, and using enum lets them be written unqualified, as the
// definitions write them.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// A button with a caption and a glyph. Flat, it draws a frame only while the cursor is over
// it, and looks pressed while the left button is held on it. The glyph is drawn transparently.
class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* owner);
  // Calls Image() only for its effect; the result is dropped.
  void DecodePictures() const override { glyph_.Image(); }

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetGlyph(const String& file);
  const TPicture& Glyph() const { return glyph_; }
  void SetLayout(TButtonLayout layout);
  void SetFlat(bool flat);
  void SetSpacing(int spacing);
  bool Hot() const { return hot_; }
  bool Down() const { return down_; }

  // The base class's properties go in first, then this class's own; a name in neither is refused
  // by the loader.
  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Text("Caption", &TSpeedButton::SetCaption);
    // Takes the getter too, since a dotted name such as Font.Height gives one part while SetFont
    // takes a whole font.
    t.Font(&TSpeedButton::Font, &TSpeedButton::SetFont);
    t.Picture("Glyph", &TSpeedButton::SetGlyph);
    t.Enum("Layout", &TSpeedButton::SetLayout,
           TEnumNames<TButtonLayout>{{"blGlyphLeft", blGlyphLeft},
                                     {"blGlyphRight", blGlyphRight},
                                     {"blGlyphTop", blGlyphTop},
                                     {"blGlyphBottom", blGlyphBottom}});
    t.Bool("Flat", &TSpeedButton::SetFlat);
    t.Int("Spacing", &TSpeedButton::SetSpacing);
  }

protected:
  void Paint(TCanvas& canvas) override;
  void MouseEnter(bool onTouchScreen) override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void SetDown(bool down);
  void SetHot(bool hot);

  String caption_;
  TFont font_;
  TPicture glyph_;
  // The loader calls setters only for the properties a definition lists, so these defaults stand
  // for those left out.
  TButtonLayout layout_ = blGlyphLeft;
  int spacing_ = 4;
  bool flat_ = false;
  bool hot_ = false;
  bool down_ = false;
};

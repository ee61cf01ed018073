// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "core/Font.h"

// Describes a control that draws text in a box of its own, placed by the margins and sized by
// ShapeW and ShapeH, apart from the control's bounds. The text, font, angle and box decide where
// the text lands, while the frame follows the control's own rectangle. DefineProperties ties
// property names to the setters, after the base class has added its own.
enum class TMultiShapeType { msText };
using enum TMultiShapeType;
enum class TRepeatMode { rpNone };
using enum TRepeatMode;

// A shape drawn on a transparent background; as text, the text once, rotated by its angle
// and, unrotated, centred in the shape box.
class TMultiShape : public TControl {
public:
  explicit TMultiShape(TComponent* owner);

  const String& Text() const { return text_; }
  void SetText(const String& text);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  // This setter and the next ask for no repaint: each enum has a single value, so setting it
  // cannot change the picture.
  void SetShapeType(TMultiShapeType type) { type_ = type; }
  void SetRepeatMode(TRepeatMode mode) { repeat_ = mode; }
  void SetAngle(int angle);
  void SetShapeW(int w);
  void SetShapeH(int h);
  void SetXMargin(int margin);
  void SetYMargin(int margin);
  void SetBorder(bool border);
  void SetShadow(bool shadow);
  // Where the unrotated text's top-left corner goes, in the control's coordinates.
  TPoint TextOrigin() const;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Enum("ShapeType", &TMultiShape::SetShapeType, TEnumNames<TMultiShapeType>{{"msText", msText}});
    t.Enum("RepeatMode", &TMultiShape::SetRepeatMode, TEnumNames<TRepeatMode>{{"rpNone", rpNone}});
    t.Text("Text", &TMultiShape::SetText);
    t.Font(&TMultiShape::Font, &TMultiShape::SetFont);
    t.Int("Angle", &TMultiShape::SetAngle);
    t.Int("ShapeW", &TMultiShape::SetShapeW);
    t.Int("ShapeH", &TMultiShape::SetShapeH);
    t.Int("XMargin", &TMultiShape::SetXMargin);
    t.Int("YMargin", &TMultiShape::SetYMargin);
    t.Bool("Border", &TMultiShape::SetBorder);
    t.Bool("Shadow", &TMultiShape::SetShadow);
  }

protected:
  void Paint(TCanvas& canvas) override;

private:
  String text_;
  TFont font_;
  TMultiShapeType type_ = msText;
  TRepeatMode repeat_ = rpNone;
  // Handed to RotateAbout unchanged; at 0 the turn is skipped.
  int angle_ = 0;
  // While the box is 0 by 0, the text is centred on the point the margins give.
  int shapeW_ = 0;
  int shapeH_ = 0;
  // Offsets of the box from the control's left and top edges; nothing is kept free at the right or
  // bottom.
  int xMargin_ = 0;
  int yMargin_ = 0;
  bool border_ = false;
  bool shadow_ = false;
};

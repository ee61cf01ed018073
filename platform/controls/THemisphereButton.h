// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"

enum class THemiBevel { hbNone, hbLowered, hbRaised };
using enum THemiBevel;

// An elliptical push button with a shaded face and elliptical bevels. Only the ellipse inside
// the bevels counts as the button: a press in a corner of its rectangle does nothing. It looks
// pressed while the left button, pressed on it, is held with the cursor on it.
class THemisphereButton : public TControl {
public:
  explicit THemisphereButton(TComponent* owner);

  TColor FaceColor() const { return faceColor_; }
  void SetFaceColor(TColor color);
  bool FaceShaded() const { return faceShaded_; }
  void SetFaceShaded(bool shaded);
  THemiBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(THemiBevel bevel);
  THemiBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(THemiBevel bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);

  bool IsDown() const { return down_; }
  // How far the face lies inside the bounds on every side: the width of each bevel drawn.
  int Inset() const;

  // Whether pixel (x, y) lies inside the ellipse inscribed in a width × height rectangle
  // shrunk by inset on every side.
  static bool InsideEllipse(int width, int height, int inset, int x, int y);

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    const TEnumNames<THemiBevel> bevels{{"hbNone", hbNone}, {"hbLowered", hbLowered}, {"hbRaised", hbRaised}};
    t.Color("FaceColor", &THemisphereButton::SetFaceColor);
    t.Bool("FaceShaded", &THemisphereButton::SetFaceShaded);
    t.Enum("BevelOuter", &THemisphereButton::SetBevelOuter, bevels);
    t.Enum("BevelInner", &THemisphereButton::SetBevelInner, bevels);
    t.Int("BevelWidth", &THemisphereButton::SetBevelWidth);
    t.Color("BorderColor", &THemisphereButton::SetBorderColor);
    t.Enum("BorderStyle", &THemisphereButton::SetBorderStyle,
           TEnumNames<TBorderStyle>{{"bsNone", bsNone}, {"bsSingle", bsSingle}});
    t.Text("Caption", &THemisphereButton::SetCaption);
  }

protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool HitTest(int x, int y) const override;

private:
  void SetDown(bool down);

  String caption_;
  TColor faceColor_ = clBtnFace;
  TColor borderColor_ = clBlack;
  THemiBevel bevelOuter_ = hbRaised;
  THemiBevel bevelInner_ = hbNone;
  TBorderStyle borderStyle_ = bsNone;
  int bevelWidth_ = 1;
  bool faceShaded_ = true;
  bool down_ = false;
};

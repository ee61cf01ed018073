/*
 * Ties the names used in window definitions to the program's classes, colours and cursors. The
 * registry is filled once, in its constructor, and the loader then asks it for each object's kind.
 * Colour and cursor names are kept in tables built on first use.
 */
#include "definitions/ClassRegistry.h"

#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "components/TTimer.h"
#include "controls/TBmpAnimator.h"
#include "controls/TCoolForm.h"
#include "controls/TDigitsPanel.h"
#include "controls/TGauge.h"
#include "controls/THemisphereButton.h"
#include "controls/TImage.h"
#include "controls/TLabel.h"
#include "controls/TMultiShape.h"
#include "controls/TSpeedButton.h"
#include "forms/TForm.h"

namespace {

const TEnumNames<TColor>& ColorNames() {
  static const TEnumNames<TColor> names = {
      {"clBlack", clBlack},   {"clMaroon", clMaroon},     {"clGreen", clGreen},
      {"clOlive", clOlive},   {"clNavy", clNavy},         {"clPurple", clPurple},
      {"clTeal", clTeal},     {"clGray", clGray},         {"clSilver", clSilver},
      {"clRed", clRed},       {"clLime", clLime},         {"clYellow", clYellow},
      {"clBlue", clBlue},     {"clFuchsia", clFuchsia},   {"clAqua", clAqua},
      {"clWhite", clWhite},   {"clBtnFace", clBtnFace},   {"clBtnShadow", clBtnShadow},
      {"clBtnHighlight", clBtnHighlight}, {"clWindow", clWindow}, {"clWindowFrame", clWindowFrame},
      {"clWindowText", clWindowText}};
  return names;
}

} // namespace

// Accepts a number or a colour name and throws for every other kind of value. The number 255 is
// 0x000000FF, the same as clRed, because red is the lowest byte.
TColor ParseColorValue(const TDefValue& v) {
  if (v.kind == TDefValue::Kind::Integer) {
    // Checked before the cast, which would otherwise silently wrap a value that does not fit 32
    // bits.
    if (v.integer < 0 || v.integer > 0xFFFFFFFFLL) throw EPropertyValueError("colour out of range");
    return static_cast<TColor>(v.integer);
  }
  // Names match exactly, case included; an unknown one falls through to the error below.
  if (v.kind == TDefValue::Kind::Identifier)
    for (const auto& [name, colour] : ColorNames())
      if (v.text == name) return colour;
  throw EPropertyValueError("expected a colour, found " + v.Describe());
}

const TEnumNames<TCursor>& CursorNames() {
  static const TEnumNames<TCursor> names = {{"crDefault", crDefault},     {"crArrow", crArrow},
                                            {"crHandPoint", crHandPoint}, {"crHourGlass", crHourGlass},
                                            {"crCross", crCross},         {"crIBeam", crIBeam},
                                            {"crSizeAll", crSizeAll}};
  return names;
}

TClassRegistry& TClassRegistry::Instance() {
  // Built on the first call, so the registration does not depend on the order in which globals are
  // initialised.
  static TClassRegistry registry;
  return registry;
}

TClassRegistry::TClassRegistry() {
  // The loader looks up the window's own properties under this name, whatever kind the definition
  // gives the window.
  RegisterForm<TForm>("TForm");
  Register<TImage>("TImage");
  Register<TLabel>("TLabel");
  Register<TSpeedButton>("TSpeedButton");
  Register<TDigitsPanel>("TDigitsPanel");
  Register<TGauge>("TGauge");
  Register<TMultiShape>("TMultiShape");
  Register<TCoolForm>("TCoolForm");
  Register<TBmpAnimator>("TBmpAnimator");
  Register<THemisphereButton>("THemisphereButton");
  Register<TTimer>("TTimer");
  Register<TPopupMenu>("TPopupMenu");
  Register<TMenuItem>("TMenuItem");
}

// Gives null for an unknown name, which the loader reports with the line; otherwise a pointer into
// the registry, not a copy.
const TClassInfo* TClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

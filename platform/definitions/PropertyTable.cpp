// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions/PropertyTable.h"

namespace {

const TEnumNames<TColor>& ColorNames() {
  static const TEnumNames<TColor> names = {{"clBlack", clBlack},
                                           {"clMaroon", clMaroon},
                                           {"clGreen", clGreen},
                                           {"clOlive", clOlive},
                                           {"clNavy", clNavy},
                                           {"clPurple", clPurple},
                                           {"clTeal", clTeal},
                                           {"clGray", clGray},
                                           {"clSilver", clSilver},
                                           {"clRed", clRed},
                                           {"clLime", clLime},
                                           {"clYellow", clYellow},
                                           {"clBlue", clBlue},
                                           {"clFuchsia", clFuchsia},
                                           {"clAqua", clAqua},
                                           {"clWhite", clWhite},
                                           {"clBtnFace", clBtnFace},
                                           {"clBtnShadow", clBtnShadow},
                                           {"clBtnHighlight", clBtnHighlight},
                                           {"clWindow", clWindow},
                                           {"clWindowFrame", clWindowFrame},
                                           {"clWindowText", clWindowText}};
  return names;
}

} // namespace

TColor ParseColorValue(const TDefValue& v) {
  if (v.kind == TDefValue::Kind::Integer) {
    // Checked before the cast, while the value is still a long long: 4294967295 passes, -1 and
    // 4294967296 are refused.
    if (v.integer < 0 || v.integer > 0xFFFFFFFFLL) throw EPropertyValueError("colour out of range");
    return static_cast<TColor>(v.integer);
  }
  // The match is case-sensitive: clRed is found, while clred ends in the error below, as a string
  // or a set does.
  if (v.kind == TDefValue::Kind::Identifier)
    for (const auto& [name, colour] : ColorNames())
      if (v.text == name) return colour;
  throw EPropertyValueError("expected a colour, found " + v.Describe());
}

// Given to TPropertyTable::Enum, the table is copied into the setter, and EnumValue lists its
// names when it refuses a value.
const TEnumNames<TCursor>& CursorNames() {
  static const TEnumNames<TCursor> names = {
      {"crDefault", crDefault}, {"crArrow", crArrow}, {"crHandPoint", crHandPoint}, {"crHourGlass", crHourGlass},
      {"crCross", crCross},     {"crIBeam", crIBeam}, {"crSizeAll", crSizeAll}};
  return names;
}

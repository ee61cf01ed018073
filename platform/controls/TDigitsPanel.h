// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "controls/TServerTile.h"
#include "drawing/TPicture.h"

#include <memory>

// A row of seven-segment cells copied from a strip of eleven: the digits 0 to 9 and a cell
// with every segment dark. The value is shown right-aligned in Length cells with dark cells
// in place of leading zeros. The panel sizes itself to its bevels, cells and margins.
class TDigitsPanel : public TControl {
public:
  explicit TDigitsPanel(TComponent* owner);
  void DecodePictures() const override { digits_.Image(); }

  int Value() const { return value_; }
  // Stores |value| modulo 10^Length and repaints.
  void SetValue(int value);
  int Length() const { return length_; }
  void SetLength(int length);
  void SetMargin(int margin);
  void SetBevelWidth(int width);
  void SetBevelInner(TBevelCut cut);
  void SetBevelOuter(TBevelCut cut);
  void SetDigits(const String& file);
  void SetDigits(const TPicture& strip);
  // The text the cells show, a space for each dark cell.
  String Text() const;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    const TEnumNames<TBevelCut> cuts{
        {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
    t.Int("Value", &TDigitsPanel::SetValue);
    t.Int("Length", &TDigitsPanel::SetLength);
    t.Int("Margin", &TDigitsPanel::SetMargin);
    t.Int("BevelWidth", &TDigitsPanel::SetBevelWidth);
    t.Enum("BevelInner", &TDigitsPanel::SetBevelInner, cuts);
    t.Enum("BevelOuter", &TDigitsPanel::SetBevelOuter, cuts);
    t.Picture("Digits", &TDigitsPanel::SetDigits);
  }

protected:
  void Paint(TCanvas& canvas) override;

private:
  void PaintAt(TCanvas& canvas, int scale) const;
  void Resize();
  int BevelsWidth() const;

  TPicture digits_;
  int value_ = 0;
  int length_ = 2;
  int margin_ = 0;
  int bevelWidth_ = 1;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  // Declared last: it is made once the state it draws has its first values.
  std::unique_ptr<TServerTile> tile_;
};

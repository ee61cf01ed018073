// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "core/Font.h"

// Describes a gauge that fills along one of two directions, together with the value, limits and
// looks it is painted from. DefineProperties ties property names to the same setters that code
// calls, so a value set by name is clamped and repainted in the same way. The share done is worked
// out from the value and limits on request and is not stored.
enum class TGaugeKind { gkHorizontalBar, gkVerticalBar };
using enum TGaugeKind;

// A progress strip: the back colour with the part done in the fore colour, and optionally
// the percentage as text.
class TGauge : public TControl {
public:
  explicit TGauge(TComponent* owner);

  int Progress() const { return progress_; }
  // The value is clamped to the limits in force at the call: 150 under a maximum of 100 is stored
  // as 100, and raising the maximum later does not bring 150 back. Set the limits first.
  void SetProgress(int progress);
  void SetMinValue(int value);
  void SetMaxValue(int value);
  void SetKind(TGaugeKind kind);
  void SetBackColor(TColor color);
  void SetForeColor(TColor color);
  void SetBorderStyle(TBorderStyle style);
  void SetShowText(bool show);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  // The share done, from 0 to 100.
  int PercentDone() const;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Int("Progress", &TGauge::SetProgress);
    t.Int("MinValue", &TGauge::SetMinValue);
    t.Int("MaxValue", &TGauge::SetMaxValue);
    t.Enum("Kind", &TGauge::SetKind,
           TEnumNames<TGaugeKind>{{"gkHorizontalBar", gkHorizontalBar}, {"gkVerticalBar", gkVerticalBar}});
    t.Color("BackColor", &TGauge::SetBackColor);
    t.Color("ForeColor", &TGauge::SetForeColor);
    t.Enum("BorderStyle", &TGauge::SetBorderStyle,
           TEnumNames<TBorderStyle>{{"bsNone", bsNone}, {"bsSingle", bsSingle}});
    t.Bool("ShowText", &TGauge::SetShowText);
    t.Font(&TGauge::Font, &TGauge::SetFont);
  }

protected:
  void Paint(TCanvas& canvas) override;

private:
  // Returns the nearest value in the range and changes nothing, so callers must store the result
  // themselves.
  int ClampedProgress(int progress) const;

  TFont font_;
  TGaugeKind kind_ = gkHorizontalBar;
  TColor backColor_ = clWhite;
  TColor foreColor_ = clBlack;
  TBorderStyle borderStyle_ = bsSingle;
  int progress_ = 0;
  // With these first limits the progress and the percentage are the same number.
  int min_ = 0;
  int max_ = 100;
  bool showText_ = true;
};

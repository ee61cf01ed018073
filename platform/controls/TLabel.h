// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "core/Font.h"

// A line of text. Sized to its caption unless told otherwise; transparent, only the text is
// drawn; opaque, the window's colour (or its own) fills the rectangle behind the text.
class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner);

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  void SetLabelColor(TColor color);

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Text("Caption", &TLabel::SetCaption);
    t.Font(&TLabel::Font, &TLabel::SetFont);
    t.Bool("AutoSize", &TLabel::SetAutoSize);
    t.Bool("Transparent", &TLabel::SetTransparent);
    t.Override("Color");
    t.Color("Color", &TLabel::SetLabelColor);
  }

  void Loaded() override;

protected:
  void Paint(TCanvas& canvas) override;

private:
  void AdjustSize();

  String caption_;
  TFont font_;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool ownColor_ = false;
};

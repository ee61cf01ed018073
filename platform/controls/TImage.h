// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "drawing/TPicture.h"

// A picture at the control's top-left corner, or centred in it. Drawn transparently, the
// colour of the picture's bottom-left pixel is see-through; the control is still hit by its
// whole rectangle.
class TImage : public TControl {
public:
  explicit TImage(TComponent* owner);
  void DecodePictures() const override { picture_.Image(); }

  const TPicture& Picture() const { return picture_; }
  void SetPicture(const String& file);
  void SetPicture(const TPicture& picture);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Picture("Picture", static_cast<void (TImage::*)(const String&)>(&TImage::SetPicture));
    t.Bool("AutoSize", &TImage::SetAutoSize);
    t.Bool("Center", &TImage::SetCenter);
    t.Bool("Transparent", &TImage::SetTransparent);
  }

protected:
  void Paint(TCanvas& canvas) override;

private:
  void PictureChanged();

  TPicture picture_;
  bool autoSize_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

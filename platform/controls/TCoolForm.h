// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "drawing/TPicture.h"

#include <vector>

// The picture that makes its window a shaped card. Placed in a window it takes the window's
// border away and stays at the window's top-left corner; its region data becomes the window's
// shape; a left press on it moves the window with the mouse until the button is released.
class TCoolForm : public TControl {
public:
  explicit TCoolForm(TComponent* owner);
  void DecodePictures() const override { picture_.Image(); }

  const TPicture& Picture() const { return picture_; }
  void SetPicture(const String& file);
  void SetPicture(const TPicture& picture);
  // Throws ERegionError when the data is not a well-formed region.
  void SetMask2(const std::string& data);
  // The window's shape, in the rectangles of its region data; empty when the window keeps its
  // rectangle.
  const std::vector<TRect>& Region() const { return rects_; }
  bool Dragging() const;

  void Loaded() override;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Picture("Picture", static_cast<void (TCoolForm::*)(const String&)>(&TCoolForm::SetPicture));
    t.Binary("Mask2", &TCoolForm::SetMask2);
  }

protected:
  void Paint(TCanvas& canvas) override;
  void Pointer(const TNativeMouseEvent& event, TPoint at) override;
  void LayerChanged() override;
  void ShowingChanged(bool showing) override;
  void BoundsChanged() override;
  void ScreenChanged() override;

private:
  void TakeOverWindow();
  void KeepAtCorner();
  void ApplyRegion();
  const std::vector<TRect>& SharpRects();
  const TPicture& CutOut(const TBitmap32& image, bool sharp);

  TPicture picture_;
  std::vector<TRect> rects_;
  // The shape drawn at twice the size beside the picture ("card@2x.mask2"), read on first need.
  std::vector<TRect> sharpRects_;
  bool sharpRead_ = false;
  // Where shapes do not show on screen, the window is see-through and the picture is drawn
  // without what lies outside the shape, kept here for the last ratio it was drawn at.
  bool seeThrough_ = false;
  TPicture cutOut_;
  bool cutOutSharp_ = false;
  bool hasRegion_ = false;
  // A window dragged by a finger follows only the moves the touchscreen reports.
  bool byTouchScreen_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/TControl.h"
#include "drawing/TPicture.h"
#include "qt/WindowDrag.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

// The picture that makes its window a shaped card. Placed in a window it takes the window's
// border away and stays at the window's top-left corner; its region data becomes the window's
// shape; a left press on it moves the window with the mouse until the button is released.
class TCoolForm : public TControl {
public:
  explicit TCoolForm(TComponent* owner);

  const TPicture& Picture() const { return picture_; }
  void SetPicture(const String& file);
  void SetPicture(const TPicture& picture);
  // Throws ERegionError when the data is not a well-formed region.
  void SetMask2(const std::string& data);
  // The window's shape; empty when the window keeps its rectangle.
  const QRegion& Region() const { return region_; }
  bool Dragging() const { return drag_.Following(); }

  void Loaded() override;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    TControl::DefineProperties(t);
    t.Picture("Picture", static_cast<void (TCoolForm::*)(const String&)>(&TCoolForm::SetPicture));
    t.Binary("Mask2", &TCoolForm::SetMask2);
  }

protected:
  bool event(QEvent* event) override;
  void Paint(TCanvas& canvas) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void TakeOverWindow();
  void ApplyRegion();
  void ApplyNativeRegion(QWidget* top);
  const QList<QRect>& SharpRects();
  const TPicture& CutOut(const TBitmap32& image, bool sharp);

  TPicture picture_;
  QRegion region_;
  // The shape drawn at twice the size beside the picture ("card@2x.mask2"), read on first need.
  QList<QRect> sharpRects_;
  bool sharpRead_ = false;
  bool nativeShaped_ = false;
  // Where shapes do not show on screen, the window is see-through and the picture is drawn
  // without what lies outside the shape, kept here for the last ratio it was drawn at.
  bool seeThrough_ = false;
  TPicture cutOut_;
  bool cutOutSharp_ = false;
  bool hasRegion_ = false;
  TWindowDrag drag_;
  // A window dragged by a finger follows only the moves the touchscreen reports.
  bool byTouchScreen_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Canvas.h"
#include "backend/Surface.h"
#include "controls/FingerHold.h"
#include "core/Geometry.h"
#include "core/TComponent.h"
#include "core/Types.h"
#include "definitions/PropertyTable.h"

#include <memory>

class TControlLayer;
class TPopupMenu;
class TWindowFrame;

enum class TAlign { alNone, alClient };
using enum TAlign;

// A control on a window. It has no native window of its own: its window's layer draws it, in
// the order the controls were made, and finds it under the pointer. Its position is relative to
// the window's client area; it is hit by its whole rectangle; the control pressed receives every
// move and the release until the buttons go up, wherever the cursor is; moves also arrive with
// no button held.
class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  // Where the control lies in its window's client area, and its own rectangle.
  const TRect& BoundsRect() const { return bounds_; }
  TRect ClientRect() const { return TRect::FromSize(0, 0, Width(), Height()); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible, on a layer whose window is on screen.
  bool Showing() const;
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  // Asks for the control, or the part of it in its own coordinates, to be drawn again with the
  // rest of its window's changes.
  void Invalidate();
  void Invalidate(const TRect& area);
  // Draws the control now, before anything else happens.
  void Repaint();

  TControlLayer* Layer() const { return layer_; }
  // Decodes the pictures the control draws, ahead of its window's first paint.
  virtual void DecodePictures() const {}
  // Whether the control still exists, for work left for later.
  std::weak_ptr<void> Alive() const { return alive_; }

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;

  template <class T> static void DefineProperties(TPropertyTable<T>& t);

protected:
  // Draws the control in its own coordinates. The window draws the controls in the order they
  // were made, each over those made before it.
  virtual void Paint(TCanvas& canvas);
  // The colour of the window the control lies on, which an opaque control without a colour of
  // its own fills with; `without` while it lies on none.
  TColor WindowColor(TColor without) const;
  // The window the control lies on, as far as a control may change it; null while on none.
  TWindowFrame* Frame() const;

  // Hooks for controls that react to the mouse themselves; each runs before the handler.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The pointer came over the control, or left it, with no button held on another control.
  virtual void MouseEnter(bool onTouchScreen);
  virtual void MouseLeave();
  // A left press and release on the control, the release inside it.
  virtual void Click();
  // Whether a point counts as on the control for a click; the whole rectangle by default.
  virtual bool HitTest(int x, int y) const;
  virtual void ColorChanged() { Invalidate(); }
  // The control came on screen or left it (its own visibility, its window's, its layer).
  virtual void ShowingChanged(bool showing);
  // The control was placed on a layer, or taken off one.
  virtual void LayerChanged();
  // The control's rectangle changed.
  virtual void BoundsChanged() {}
  // The control's window moved to another screen.
  virtual void ScreenChanged() {}
  // A press, move or release for the control, `at` in its own coordinates: the hooks above and
  // the handlers run from here.
  virtual void Pointer(const TNativeMouseEvent& event, TPoint at);

  bool Pressed() const { return pressed_; }
  // Whether the mouse event being handled was made from a finger on a touchscreen.
  bool ByFinger() const { return byFinger_; }
  // The size pictures are drawn from on the control's screen (TPicture::ScaleFor), worked out
  // each time the control comes on screen or its window moves to another screen.
  int PictureScale() const { return pictureScale_; }

private:
  friend class TControlLayer;

  // What the layer delivers.
  void PaintOn(TCanvas& canvas) { Paint(canvas); }
  void Attach(TControlLayer* layer);
  void ScaleMayHaveChanged();
  void UpdateShowing();
  void Held(TPoint at);

  TRect bounds_;
  TControlLayer* layer_ = nullptr;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  int pictureScale_ = 1;
  bool visible_ = true;
  bool showing_ = false;
  bool pressed_ = false;
  bool byFinger_ = false;
  TCursor cursor_ = crDefault;
  TColor color_ = clBtnFace;
  TAlign align_ = alNone;
  TPopupMenu* popupMenu_ = nullptr;
  // A finger held on a control with a menu opens it, as a right click does.
  TFingerHold hold_;
};

template <class T> void TControl::DefineProperties(TPropertyTable<T>& t) {
  t.Int("Left", &TControl::SetLeft, kMinCoordinate, kMaxCoordinate);
  t.Int("Top", &TControl::SetTop, kMinCoordinate, kMaxCoordinate);
  t.Int("Width", &TControl::SetWidth, 0, kMaxExtent);
  t.Int("Height", &TControl::SetHeight, 0, kMaxExtent);
  t.Bool("Visible", &TControl::SetVisible);
  t.Enum("Cursor", &TControl::SetCursor, CursorNames());
  t.Color("Color", &TControl::SetColor);
  t.Enum("Align", &TControl::SetAlign, TEnumNames<TAlign>{{"alNone", alNone}, {"alClient", alClient}});
  t.Reference("PopupMenu", &TControl::SetPopupMenu);
  t.Event("OnMouseDown", &TControl::OnMouseDown);
  t.Event("OnMouseMove", &TControl::OnMouseMove);
  t.Event("OnMouseUp", &TControl::OnMouseUp);
  t.Event("OnClick", &TControl::OnClick);
}

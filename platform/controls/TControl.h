// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Canvas.h"
#include "core/TComponent.h"
#include "core/Types.h"
#include "definitions/PropertyTable.h"
#include "qt/Touch.h"

#include <QCursor>
#include <QWidget>

class TPopupMenu;

enum class TAlign { alNone, alClient };
using enum TAlign;

// A control on a window. Its position is relative to the window's client area; it is hit by
// its whole rectangle; the control pressed receives every move and the release until the
// button goes up, wherever the cursor is; moves also arrive with no button held.
class TControl : public QWidget, public TComponent {
public:
  explicit TControl(TComponent* owner);

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;

  template <class T> static void DefineProperties(TPropertyTable<T>& t);

  // Where the cursor of a control set to crDefault comes from: its parent, as on the platform.
  static QCursor ToQCursor(TCursor cursor);

protected:
  // Draws the control in its own coordinates. The window draws the controls in the order they
  // were made, each over those made before it.
  virtual void Paint(TCanvas& canvas);
  // The colour of the window the control lies on, which an opaque control without a colour of
  // its own fills with; `without` while it lies on none.
  TColor WindowColor(TColor without) const;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  // Hooks for controls that react to the mouse themselves; each runs before the handler.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // A left press and release on the control, the release inside it.
  virtual void Click();
  // Whether a point counts as on the control for a click; the whole rectangle by default.
  virtual bool HitTest(int x, int y) const;
  virtual void ColorChanged() { update(); }

  bool Pressed() const { return pressed_; }
  // Whether the mouse event being handled was made from a finger on a touchscreen.
  bool ByFinger() const { return byFinger_; }
  // The size pictures are drawn from on the control's screen (TPicture::ScaleFor), worked out
  // once each time the control is shown or moves to another screen.
  int PictureScale() const { return pictureScale_; }
  bool event(QEvent* event) override;

private:
  void Held(QPoint at);

  int pictureScale_ = 1;
  bool visible_ = true;
  bool pressed_ = false;
  bool byFinger_ = false;
  TCursor cursor_ = crDefault;
  TColor color_ = clBtnFace;
  TAlign align_ = alNone;
  TPopupMenu* popupMenu_ = nullptr;
  // A finger held on a control with a menu opens it, as a right click does.
  TFingerHold hold_;
};

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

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

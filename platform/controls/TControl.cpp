// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TControl.h"

#include "components/TPopupMenu.h"
#include "controls/ControlLayer.h"
#include "controls/TWindowFrame.h"
#include "core/Dispatch.h"
#include "drawing/TPicture.h"

#include <algorithm>

// Keeps a control's rectangle, visibility and mouse state, and reports changes to the layer that
// draws it. Attach connects the two; without a layer the setters still store their values, but
// nothing is drawn. Visibility, the layer and the layer's surface combine in UpdateShowing into
// showing_, which gates Invalidate and Repaint. Mouse events enter through Pointer, which runs the
// overridable hook before the matching handler and works out clicks and menus from the press it
// remembers.
TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (layer_) layer_->Remove(this);
}

void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int w) { SetBounds(Left(), Top(), w, Height()); }
void TControl::SetHeight(int h) { SetBounds(Left(), Top(), Width(), h); }

void TControl::SetBounds(int left, int top, int w, int h) {
  const TRect bounds = TRect::FromSize(left, top, std::max(0, w), std::max(0, h));
  // The new rectangle is stored before BoundsChanged runs, so an override may call SetBounds
  // again: a repeated rectangle ends here.
  if (bounds == bounds_) return;
  const TRect before = bounds_;
  bounds_ = bounds;
  if (layer_) layer_->Changed(this, before, visible_);
  BoundsChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // The last argument is the visibility before the change; past the guard above that is !visible.
  if (layer_) layer_->Changed(this, bounds_, !visible);
  UpdateShowing();
}

bool TControl::Showing() const { return showing_; }

void TControl::UpdateShowing() {
  const bool showing = visible_ && layer_ && layer_->Surface().Showing();
  if (showing == showing_) return;
  showing_ = showing;
  // The scale is brought up to date before the hook, so an override of ShowingChanged already sees
  // the right PictureScale.
  if (showing) ScaleMayHaveChanged();
  ShowingChanged(showing);
}

void TControl::ShowingChanged(bool) {}

void TControl::LayerChanged() {}

// Takes null to detach. A press or finger hold begun on the old layer is dropped, so a later
// release cannot count as a click. LayerChanged runs every time, whereas ShowingChanged stays
// silent when the control goes from one showing layer to another.
void TControl::Attach(TControlLayer* layer) {
  layer_ = layer;
  pressed_ = false;
  hold_.Release();
  ScaleMayHaveChanged();
  if (layer_ && align_ == alClient) {
    const TSize size = layer_->Surface().Size();
    SetBounds(0, 0, size.width, size.height);
  }
  UpdateShowing();
  LayerChanged();
}

void TControl::ScaleMayHaveChanged() {
  if (!layer_) return;
  if (const int scale = TPicture::ScaleFor(layer_->Surface().DevicePixelRatio()); scale != pictureScale_) {
    pictureScale_ = scale;
    Invalidate();
  }
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (layer_) layer_->CursorChanged(this);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  // Leaving alClient keeps the last rectangle; the earlier one is not restored.
  align_ = align;
  if (align_ == alClient && layer_) {
    const TSize size = layer_->Surface().Size();
    SetBounds(0, 0, size.width, size.height);
  }
}

void TControl::Invalidate() { Invalidate(ClientRect()); }

void TControl::Invalidate(const TRect& area) {
  // Also stands in for a null check of layer_. While Attach(nullptr) runs, showing_ can still be
  // true until UpdateShowing, so the steps before that test layer_ themselves.
  if (!showing_) return;
  // Clips to the control, then shifts to window coordinates. For a 50 by 50 control at (10, 20),
  // the area (-5, 0, 30, 60) becomes (0, 0, 30, 50), then (10, 20, 40, 70).
  const TRect inside{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, Width()),
                     std::min(area.bottom, Height())};
  if (inside.Empty()) return;
  layer_->Surface().Invalidate(
      {inside.left + Left(), inside.top + Top(), inside.right + Left(), inside.bottom + Top()});
}

void TControl::Repaint() {
  if (showing_ && !bounds_.Empty()) layer_->Surface().PaintNow(bounds_);
}

void TControl::Paint(TCanvas&) {}

TWindowFrame* TControl::Frame() const { return layer_ ? layer_->Surface().Frame() : nullptr; }

TColor TControl::WindowColor(TColor without) const {
  const TWindowFrame* frame = Frame();
  return frame ? frame->WindowColor() : without;
}

bool TControl::HitTest(int x, int y) const { return ClientRect().Contains({x, y}); }

void TControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseUp(TMouseButton, TShiftState, int, int) {}
void TControl::MouseEnter(bool) {}
void TControl::MouseLeave() {}
void TControl::Click() { CallHandler(OnClick, this); }

void TControl::Pointer(const TNativeMouseEvent& event, TPoint at) {
  byFinger_ = event.fromFinger;
  switch (event.action) {
  case TNativeMouseAction::Press:
    if (event.button == mbLeft) pressed_ = HitTest(at.x, at.y);
    if (popupMenu_)
      hold_.Press(event.button == mbLeft && event.fromFinger, event.global, [this](TPoint p) { Held(p); });
    MouseDown(event.button, event.shift, at.x, at.y);
    CallHandler(OnMouseDown, this, event.button, event.shift, at.x, at.y);
    break;
  case TNativeMouseAction::Move:
    hold_.Move(event.global);
    MouseMove(event.shift, at.x, at.y);
    CallHandler(OnMouseMove, this, event.shift, at.x, at.y);
    break;
  case TNativeMouseAction::Release: {
    // Copied first because pressed_ is cleared before the hooks: MouseUp and OnMouseUp already see
    // Pressed() as false, and Click comes after both.
    const bool wasPressed = pressed_;
    if (event.button == mbLeft) {
      pressed_ = false;
      hold_.Release();
    }
    MouseUp(event.button, event.shift, at.x, at.y);
    CallHandler(OnMouseUp, this, event.button, event.shift, at.x, at.y);
    if (event.button == mbLeft && wasPressed && HitTest(at.x, at.y)) Click();
    // Needs only the release inside the rectangle: neither HitTest nor an earlier right press is
    // consulted.
    if (event.button == mbRight && popupMenu_ && ClientRect().Contains(at))
      popupMenu_->Popup(event.global.x, event.global.y);
    break;
  }
  }
}

void TControl::Held(TPoint at) {
  // The lift that ends the hold is no click.
  pressed_ = false;
  // Checked again, since the menu may have been changed between the press and the end of the hold.
  if (popupMenu_) popupMenu_->Popup(at.x, at.y, TPopupMenu::ByFinger);
}

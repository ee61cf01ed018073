// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TControl.h"

#include "components/TPopupMenu.h"
#include "controls/StillCursors.h"
#include "controls/TWindowFrame.h"
#include "core/Dispatch.h"
#include "drawing/TPicture.h"
#include "qt/QtCanvas.h"
#include "qt/WindowSystem.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
  case Qt::RightButton: return mbRight;
  case Qt::MiddleButton: return mbMiddle;
  default: return mbLeft;
  }
}

bool IsHandled(Qt::MouseButton button) {
  return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

} // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  setMouseTracking(true);
  // The menu opens on the release, so the toolkit's own context-menu request is refused.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void TControl::SetLeft(int left) {
  if (left != x()) move(left, y());
}

void TControl::SetTop(int top) {
  if (top != y()) move(x(), top);
}

void TControl::SetWidth(int w) {
  if (w != width()) resize(w, height());
}

void TControl::SetHeight(int h) {
  if (h != height()) resize(width(), h);
}

void TControl::SetBounds(int left, int top, int w, int h) { setGeometry(left, top, w, h); }

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // A control without a parent yet is shown when its window places it.
  if (parentWidget()) setVisible(visible);
}

QCursor TControl::ToQCursor(TCursor cursor) {
  switch (cursor) {
  case crHandPoint: return Qt::PointingHandCursor;
  case crHourGlass:
    if (WindowSystem().CursorsAnimateInProcess()) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      return StillHourglassCursor(screen ? screen->devicePixelRatio() : 1);
    }
    return Qt::WaitCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == crDefault)
    unsetCursor();
  else
    setCursor(ToQCursor(cursor));
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (align_ == alClient && parentWidget()) setGeometry(parentWidget()->rect());
}

bool TControl::event(QEvent* e) {
  switch (e->type()) {
  case QEvent::Show:
  case QEvent::ParentChange:
  case QEvent::ScreenChangeInternal:
    if (const int scale = TPicture::ScaleFor(devicePixelRatioF()); scale != pictureScale_) {
      pictureScale_ = scale;
      update();
    }
    break;
  default: break;
  }
  return QWidget::event(e);
}

void TControl::Paint(TCanvas&) {}

void TControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  Paint(canvas);
}

TColor TControl::WindowColor(TColor without) const {
  const auto* frame = dynamic_cast<const TWindowFrame*>(window());
  return frame && window() != this ? frame->WindowColor() : without;
}

bool TControl::HitTest(int x, int y) const { return rect().contains(x, y); }

void TControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseUp(TMouseButton, TShiftState, int, int) {}
void TControl::Click() { CallHandler(OnClick, this); }

void TControl::mousePressEvent(QMouseEvent* event) {
  if (!IsHandled(event->button())) return;
  byFinger_ = FromFinger(*event);
  const QPoint p = event->position().toPoint();
  const TMouseButton button = ButtonOf(event->button());
  if (button == mbLeft) pressed_ = HitTest(p.x(), p.y());
  if (popupMenu_) hold_.Press(*event, [this](QPoint at) { Held(at); });
  MouseDown(button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
  CallHandler(OnMouseDown, this, button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(event);
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
  byFinger_ = FromFinger(*event);
  hold_.Move(*event);
  MouseMove(shift, p.x(), p.y());
  CallHandler(OnMouseMove, this, shift, p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!IsHandled(event->button())) return;
  byFinger_ = FromFinger(*event);
  const QPoint p = event->position().toPoint();
  const TMouseButton button = ButtonOf(event->button());
  const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
  const bool wasPressed = pressed_;
  if (button == mbLeft) {
    pressed_ = false;
    hold_.Release();
  }
  MouseUp(button, shift, p.x(), p.y());
  CallHandler(OnMouseUp, this, button, shift, p.x(), p.y());
  if (button == mbLeft && wasPressed && HitTest(p.x(), p.y())) Click();
  if (button == mbRight && popupMenu_ && rect().contains(p))
    popupMenu_->Popup(event->globalPosition().toPoint().x(), event->globalPosition().toPoint().y());
}

void TControl::Held(QPoint at) {
  // The lift that ends the hold is no click.
  pressed_ = false;
  if (popupMenu_) popupMenu_->Popup(at.x(), at.y(), TPopupMenu::ByFinger);
}

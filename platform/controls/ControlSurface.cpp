// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlSurface.h"

#include "controls/StillCursors.h"
#include "controls/TControl.h"
#include "qt/Convert.h"
#include "qt/QtCanvas.h"
#include "qt/Touch.h"
#include "qt/WindowSystem.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {

// A move carries no button of its own and so comes out as mbLeft; the buttons held are in the
// shift state.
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

// Qt counts the button in `buttons` on its press and leaves it out on its release. The layer
// relies on both to tell a lone press and the last release.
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

TPoint ToPoint(QPointF p) {
  // Rounds to the nearest pixel: 10.6 becomes 11.
  const QPoint q = p.toPoint();
  return {q.x(), q.y()};
}

} // namespace

TControlSurface::TControlSurface(QWidget* parent) : QWidget(parent), layer_(*this) {
  // Without tracking, Qt sends moves only while a button is down, and the hover could not follow
  // the pointer.
  setMouseTracking(true);
  // The menu opens on the release, so the toolkit's own context-menu request is refused.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

QCursor TControlSurface::ToQCursor(TCursor cursor) {
  switch (cursor) {
  case crHandPoint: return Qt::PointingHandCursor;
  case crHourGlass:
    if (WindowSystem().CursorsAnimateInProcess()) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      // The still picture is made for the primary screen's pixel ratio, or for 1 when there is no
      // screen.
      return StillHourglassCursor(screen ? screen->devicePixelRatio() : 1);
    }
    return Qt::WaitCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

void TControlSurface::SetWindowCursor(TCursor cursor) {
  windowCursor_ = cursor;
  const TControl* hovered = layer_.Hovered();
  // Passes the hovered control's cursor through ShowCursor again: crDefault resolves to the new
  // window cursor, while a control's own cursor stays as it was.
  ShowCursor(hovered ? hovered->Cursor() : crDefault);
}

void TControlSurface::ShowCursor(TCursor cursor) {
  // Controls whose cursor is crDefault show their window's, as the platform does.
  const TCursor shown = cursor == crDefault ? windowCursor_ : cursor;
  // shown_ holds the resolved cursor, so moving between controls with the same one does not touch
  // the widget.
  if (shown == shown_) return;
  shown_ = shown;
  if (shown == crDefault)
    unsetCursor();
  else
    setCursor(ToQCursor(shown));
}

// Qt merges pending updates into one later paint, whereas repaint below draws before it returns.
void TControlSurface::Invalidate(const TRect& area) { update(ToQRect(area)); }

void TControlSurface::PaintNow(const TRect& area) { repaint(ToQRect(area)); }

bool TControlSurface::event(QEvent* e) {
  switch (e->type()) {
  case QEvent::Show:
  case QEvent::Hide: {
    // Showing and hiding reach the layer after the widget's own handling; the other cases tell the
    // layer first.
    const bool handled = QWidget::event(e);
    layer_.ShowingChanged();
    return handled;
  }
  case QEvent::ScreenChangeInternal: layer_.ScaleChanged(); break;
  case QEvent::Resize: layer_.Resized(); break;
  case QEvent::Move: layer_.Moved(); break;
  case QEvent::Enter:
    if (!layer_.Captured()) {
      const auto* enter = static_cast<QEnterEvent*>(e);
      layer_.PointerEntered(ToPoint(enter->position()), OnTouchScreen(*enter));
    }
    break;
  case QEvent::Leave: layer_.PointerLeft(); break;
  default: break;
  }
  return QWidget::event(e);
}

void TControlSurface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The rectangle bounds the whole dirty region, so controls lying between two separate dirty
  // areas are painted too. Each control gets its own canvas object over the one shared painter.
  layer_.ForEachToPaint(ToRect(event->rect()), [&painter](TControl& control) {
    TQtCanvas canvas(painter);
    TControlLayer::PaintControl(control, canvas);
  });
}

void TControlSurface::Deliver(QMouseEvent* e, TNativeMouseAction action) {
  // Moves are let through first because their button is Qt::NoButton, which IsHandled refuses.
  // Presses and releases of further buttons, such as back and forward, stop here, so they neither
  // take nor end a capture.
  if (action != TNativeMouseAction::Move && !IsHandled(e->button())) return;
  TNativeMouseEvent event;
  event.action = action;
  event.button = ButtonOf(e->button());
  event.shift = ShiftStateOf(e->modifiers(), e->buttons());
  event.at = ToPoint(e->position());
  event.global = ToPoint(e->globalPosition());
  event.fromFinger = FromFinger(*e);
  event.onTouchScreen = OnTouchScreen(*e);
  layer_.Pointer(event);
}

void TControlSurface::mousePressEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Press); }
void TControlSurface::mouseMoveEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Move); }
void TControlSurface::mouseReleaseEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Release); }
// The second press of a double click is a press like any other.
void TControlSurface::mouseDoubleClickEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Press); }

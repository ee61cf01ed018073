// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/ControlSurface.h"

#include "qt/Convert.h"
#include "qt/QtCanvas.h"
#include "qt/StillCursors.h"
#include "qt/Touch.h"
#include "qt/WindowSystem.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Bridges a toolkit widget and the client that draws and reacts on it. Toolkit events are
// translated into the layer's own types and handed to the client, while the client's requests to
// repaint or change the cursor come back through the surface's methods. Without a client, painting
// and mouse input do nothing and other events take the toolkit's default path.
TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
  case Qt::RightButton: return mbRight;
  case Qt::MiddleButton: return mbMiddle;
  default: return mbLeft;
  }
}

// Keeps other buttons, such as the side ones, away from ButtonOf, which would report them as the
// left button.
bool IsHandled(Qt::MouseButton button) {
  return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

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
  const QPoint q = p.toPoint();
  return {q.x(), q.y()};
}

} // namespace

TControlSurface::TControlSurface(QWidget* parent) : QWidget(parent) {
  // Without tracking, the toolkit sends moves only while a button is held.
  setMouseTracking(true);
  // The menu opens on the release, so the toolkit's own context-menu request is refused.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

QCursor TControlSurface::ToQCursor(TCursor cursor) {
  switch (cursor) {
  case crHandPoint: return Qt::PointingHandCursor;
  case crHourGlass:
    // Where the cursor would be animated inside this process, a still hourglass is used instead,
    // made for the primary screen's pixel ratio, or 1 when there is no screen.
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

void TControlSurface::SetClient(TSurfaceClient* client) {
  client_ = client;
  update();
}

void TControlSurface::SetWindowCursor(TCursor cursor) {
  windowCursor_ = cursor;
  // Resolves the layer's last request again, so a new window cursor shows at once if that request
  // was crDefault and changes nothing otherwise.
  ShowCursor(requested_);
}

void TControlSurface::ShowCursor(TCursor cursor) {
  // Controls whose cursor is crDefault show their window's, as the platform does.
  requested_ = cursor;
  const TCursor shown = cursor == crDefault ? windowCursor_ : cursor;
  // Layers may ask repeatedly; the toolkit is only called when the resulting cursor differs.
  if (shown == shown_) return;
  shown_ = shown;
  if (shown == crDefault)
    unsetCursor();
  else
    setCursor(ToQCursor(shown));
}

// Queues the repaint, which the toolkit may merge with others; PaintNow below paints before it
// returns.
void TControlSurface::Invalidate(const TRect& area) { update(ToQRect(area)); }

void TControlSurface::PaintNow(const TRect& area) { repaint(ToQRect(area)); }

bool TControlSurface::event(QEvent* e) {
  if (!client_) return QWidget::event(e);
  switch (e->type()) {
  case QEvent::Show:
  case QEvent::Hide: {
    // Here the base class handles the event before the client hears of it; in the cases below the
    // client is told first.
    const bool handled = QWidget::event(e);
    client_->ShowingChanged();
    return handled;
  }
  case QEvent::ScreenChangeInternal: client_->ScaleChanged(); break;
  case QEvent::Resize: client_->Resized(); break;
  case QEvent::Move: client_->Moved(); break;
  case QEvent::Enter: {
    const auto* enter = static_cast<QEnterEvent*>(e);
    client_->PointerEntered(ToPoint(enter->position()), OnTouchScreen(*enter));
    break;
  }
  case QEvent::Leave: client_->PointerLeft(); break;
  default: break;
  }
  return QWidget::event(e);
}

void TControlSurface::paintEvent(QPaintEvent* event) {
  if (!client_) return;
  QPainter painter(this);
  // The canvas draws through the painter, so the painter is declared first and outlives it.
  TQtCanvas canvas(painter);
  client_->Paint(canvas, ToRect(event->rect()));
}

void TControlSurface::Deliver(QMouseEvent* e, TNativeMouseAction action) {
  // A move carries no button of its own, so it skips the check; its event.button comes out as
  // mbLeft and means nothing.
  if (action != TNativeMouseAction::Move && !IsHandled(e->button())) return;
  TNativeMouseEvent event;
  event.action = action;
  event.button = ButtonOf(e->button());
  // The toolkit's button set includes the button just pressed but leaves out the one just
  // released: a lone left press carries ssLeft, its release does not.
  event.shift = ShiftStateOf(e->modifiers(), e->buttons());
  event.at = ToPoint(e->position());
  event.global = ToPoint(e->globalPosition());
  event.fromFinger = FromFinger(*e);
  event.onTouchScreen = OnTouchScreen(*e);
  if (client_) client_->Pointer(event);
}

void TControlSurface::mousePressEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Press); }
void TControlSurface::mouseMoveEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Move); }
void TControlSurface::mouseReleaseEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Release); }
// The second press of a double click is a press like any other.
void TControlSurface::mouseDoubleClickEvent(QMouseEvent* e) { Deliver(e, TNativeMouseAction::Press); }

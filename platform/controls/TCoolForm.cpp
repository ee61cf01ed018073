#include "controls/TCoolForm.h"

#include "controls/TWindowFrame.h"
#include "graphics/RegionData.h"
#include "system/WindowSystem.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TCoolForm::TCoolForm(TComponent* owner) : TControl(owner) {}

void TCoolForm::SetPicture(const String& file) { SetPicture(TPicture::FromAsset(file)); }

void TCoolForm::SetPicture(const TPicture& picture) {
  picture_ = picture;
  update();
}

void TCoolForm::SetMask2(const QByteArray& data) {
  const std::optional<RegionData> parsed = ParseMask2(data);
  QRegion region;
  if (parsed)
    for (const RegionRect& r : parsed->rects)
      region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  const bool hasRegion = parsed.has_value();
  if (hasRegion == hasRegion_ && region == region_) return;
  region_ = region;
  hasRegion_ = hasRegion;
  ApplyRegion();
}

void TCoolForm::Loaded() { TakeOverWindow(); }

void TCoolForm::TakeOverWindow() {
  // Changing a window's frame hides it, so a window that has none already is left alone.
  if (auto* frame = dynamic_cast<TWindowFrame*>(window()); frame && frame->BorderStyle() != bsNone)
    frame->SetBorderStyle(bsNone);
  if (pos() != QPoint(0, 0)) move(0, 0);
}

void TCoolForm::ApplyRegion() {
  QWidget* top = window();
  // Until it is placed in a window the control is its own top level, which must not be shaped.
  if (top == this) return;
  if (hasRegion_)
    top->setMask(region_);
  else
    top->clearMask();
  FlushWindowSystem();
}

bool TCoolForm::event(QEvent* e) {
  switch (e->type()) {
  case QEvent::ParentChange:
    TakeOverWindow();
    ApplyRegion();
    break;
  case QEvent::Show:
    // The native window may not have existed when the data was loaded; shape it now it does.
    ApplyRegion();
    break;
  case QEvent::Move:
    if (pos() != QPoint(0, 0)) move(0, 0);
    break;
  default: break;
  }
  return TControl::event(e);
}

void TCoolForm::paintEvent(QPaintEvent*) {
  if (picture_.Empty()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_.Image());
}

void TCoolForm::mousePressEvent(QMouseEvent* e) {
  TControl::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || window() == this) return;
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // A Wayland client cannot place its own windows; the compositor moves it instead.
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    return;
  }
  if (movesIgnored_) {
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    return;
  }
  // The system move loses the button release on X11, so the window follows the cursor here.
  dragging_ = true;
  moveAsked_.invalidate();
  moveAnswered_ = !QueryWindowOrigin(window()->windowHandle(), originAtPress_);
  pressGlobal_ = e->globalPosition().toPoint();
  windowAtPress_ = window()->pos();
}

void TCoolForm::mouseMoveEvent(QMouseEvent* e) {
  TControl::mouseMoveEvent(e);
  if (!dragging_) return;
  if (!(e->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    return;
  }
  const QPoint target = windowAtPress_ + e->globalPosition().toPoint() - pressGlobal_;
  if (target == window()->pos()) return;
  if (!moveAsked_.isValid()) {
    moveAsked_.start();
  } else if (!moveAnswered_) {
    // Some window managers (weston's) place their windows themselves and ignore a program's
    // moves; they carry out a move begun on their side instead, from then on.
    QPoint now;
    if (!QueryWindowOrigin(window()->windowHandle(), now) || now != originAtPress_) {
      moveAnswered_ = true;
    } else if (moveAsked_.elapsed() > kMoveAnswerMs) {
      movesIgnored_ = true;
      dragging_ = false;
      if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
      return;
    }
  }
  window()->move(target);
  FlushWindowSystem();
}

void TCoolForm::mouseReleaseEvent(QMouseEvent* e) {
  TControl::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) dragging_ = false;
}

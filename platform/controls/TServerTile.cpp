// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TServerTile.h"

#include "drawing/TPicture.h"
#include "qt/QtCanvas.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cmath>

TServerTile::TServerTile(QWidget* owner, Paint paint) : QObject(owner), owner_(owner), paint_(std::move(paint)) {}

bool TServerTile::InView(qreal& ratio) const {
  QWidget* top = owner_->window();
  if (!owner_->isVisible() || top == owner_ || !top->windowHandle() || !top->internalWinId()) return false;
  ratio = top->devicePixelRatioF();
  if (ratio < 1 || std::abs(ratio - std::round(ratio)) > 1e-9) return false;
  // The server's window lies above everything the toolkit draws in the top-level window, so
  // the control must not be cut by any parent nor covered by a later sibling.
  QRect part = owner_->rect();
  for (QWidget* w = owner_; w != top; w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    part.translate(w->pos());
    if ((part & parent->rect()) != part) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(part)) return false;
    }
  }
  return true;
}

bool TServerTile::Show(const QRect& changed) {
  qreal ratio = 1;
  if (!InView(ratio)) {
    Withdraw();
    return false;
  }
  QImage picture(owner_->size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  {
    QPainter painter(&picture);
    TQtCanvas canvas(painter);
    paint_(canvas, TPicture::ScaleFor(ratio));
  }
  const int k = int(std::round(ratio));
  const QPoint at = owner_->mapTo(owner_->window(), QPoint()) * k;
  const QRect native(changed.topLeft() * k, changed.size() * k);
  if (!picture_.Show(owner_->window()->windowHandle(), at, picture, native)) {
    Withdraw();
    return false;
  }
  Watch();
  return true;
}

void TServerTile::Withdraw() {
  if (!picture_.Shown()) return;
  picture_.Hide();
  owner_->update();
}

void TServerTile::Watch() {
  if (watching_) return;
  watching_ = true;
  for (QWidget* w = owner_; w; w = w->isWindow() ? nullptr : w->parentWidget()) w->installEventFilter(this);
}

bool TServerTile::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::WinIdChange:
  case QEvent::ScreenChangeInternal:
  case QEvent::ChildAdded:
    // Where the control now lies, and whether it is still in view, is worked out again.
    if (picture_.Shown()) Show(owner_->rect());
    break;
  default: break;
  }
  return false;
}

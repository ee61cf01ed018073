// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TServerTile.h"

#include "controls/ControlSurface.h"
#include "controls/TControl.h"
#include "drawing/TPicture.h"
#include "qt/QtCanvas.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

bool Intersects(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TServerTile::TServerTile(TControl* owner, Paint paint) : owner_(owner), paint_(std::move(paint)) {}

TServerTile::~TServerTile() { StopWatching(); }

TControlSurface* TServerTile::Surface() const {
  TControlLayer* layer = owner_->Layer();
  return layer ? dynamic_cast<TControlSurface*>(&layer->Surface()) : nullptr;
}

bool TServerTile::InView(qreal& ratio) const {
  TControlSurface* surface = Surface();
  if (!surface || !owner_->Showing()) return false;
  QWidget* top = surface->window();
  if (top == surface || !top->windowHandle() || !top->internalWinId()) return false;
  ratio = top->devicePixelRatioF();
  if (ratio < 1 || std::abs(ratio - std::round(ratio)) > 1e-9) return false;
  // The server's window lies above everything the toolkit draws in the top-level window, so
  // the control must not be cut by its surface or any widget above it, nor covered by a
  // control made after it.
  const TRect bounds = owner_->BoundsRect();
  const std::vector<TControl*>& controls = owner_->Layer()->Controls();
  for (auto it = std::find(controls.begin(), controls.end(), owner_) + 1; it < controls.end(); ++it)
    if ((*it)->Visible() && Intersects((*it)->BoundsRect(), bounds)) return false;
  QRect part(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  if ((part & surface->rect()) != part) return false;
  for (QWidget* w = surface; w != top; w = w->parentWidget()) {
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

bool TServerTile::Show(const TRect& changed) {
  qreal ratio = 1;
  if (!InView(ratio)) {
    Withdraw();
    return false;
  }
  QImage picture(QSize(owner_->Width(), owner_->Height()) * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  {
    QPainter painter(&picture);
    TQtCanvas canvas(painter);
    paint_(canvas, TPicture::ScaleFor(ratio));
  }
  const int k = int(std::round(ratio));
  const QRect place = PlaceInWindow(ratio);
  const QRect native(QPoint(changed.left, changed.top) * k, QSize(changed.Width(), changed.Height()) * k);
  if (!picture_.Show(Surface()->window()->windowHandle(), place.topLeft(), picture, native)) {
    Withdraw();
    return false;
  }
  shownAt_ = place;
  shownRatio_ = ratio;
  Watch();
  return true;
}

void TServerTile::Withdraw() {
  if (!picture_.Shown()) return;
  picture_.Hide();
  owner_->Invalidate();
}

void TServerTile::Watch() {
  TControlLayer* layer = owner_->Layer();
  if (layer == watchedLayer_) return;
  StopWatching();
  watchedLayer_ = layer;
  watchKey_ = layer->Watch([this] { Follow(false); });
  for (QWidget* w = Surface(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    w->installEventFilter(this);
    watchedWidgets_.push_back(w);
    QObject::connect(w, &QObject::destroyed, this, [this, w] { std::erase(watchedWidgets_, w); });
  }
}

void TServerTile::StopWatching() {
  // A layer destroyed first has taken the control off itself.
  if (watchedLayer_ && owner_->Layer() == watchedLayer_) watchedLayer_->StopWatching(watchKey_);
  watchedLayer_ = nullptr;
  for (QObject* w : watchedWidgets_) w->removeEventFilter(this);
  watchedWidgets_.clear();
}

void TServerTile::Follow(bool always) {
  // Where the control now lies, and whether it is still in view, is worked out again. Most
  // changes on the layer are other controls moving elsewhere, which leave the tile as it is.
  if (!picture_.Shown()) return;
  if (!always) {
    qreal ratio = 1;
    if (InView(ratio) && PlaceInWindow(ratio) == shownAt_ && ratio == shownRatio_) return;
  }
  Show(owner_->ClientRect());
}

QRect TServerTile::PlaceInWindow(qreal ratio) const {
  const int k = int(std::round(ratio));
  TControlSurface* surface = Surface();
  const QPoint at = surface->mapTo(surface->window(), QPoint(owner_->Left(), owner_->Top())) * k;
  return QRect(at, QSize(owner_->Width(), owner_->Height()) * k);
}

bool TServerTile::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::WinIdChange:
  case QEvent::ScreenChangeInternal:
  case QEvent::ChildAdded: Follow(true); break;
  default: break;
  }
  return false;
}

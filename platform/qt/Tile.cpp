// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Tile.h"

#include "drawing/TPicture.h"
#include "qt/ControlSurface.h"
#include "qt/QtCanvas.h"
#include "qt/ServerPicture.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <cmath>
#include <vector>

namespace {

// The server's window lies above everything the toolkit draws in the top-level window, so the
// tile must not be cut by its surface or any widget between it and the window, nor lie under
// one of their later siblings; and only whole device pixel ratios map its pixels one to one.
class TQtTile : public QObject, public TNativeTile {
public:
  TQtTile(TControlSurface* surface, std::function<void()> moved) : surface_(surface), moved_(std::move(moved)) {}
  ~TQtTile() override {
    // The widgets may be gone before the tile, so each is held by a QPointer and tested first.
    for (const QPointer<QObject>& w : watched_)
      if (w) w->removeEventFilter(this);
  }

  // Answers for the geometry alone; Show() can still return false when the server's picture cannot
  // be shown.
  bool CanShowAt(const TRect& place) const override {
    qreal ratio = 1;
    return Fits(place, ratio);
  }

  bool Show(const TRect& place, const TRect& changed, const Paint& paint) override {
    qreal ratio = 1;
    // A picture left up from an earlier call would now lie wrong or cover other widgets, so it is
    // taken down before saying no.
    if (!Fits(place, ratio)) {
      Hide();
      return false;
    }
    // The image is in the window system's pixels: a place of 40 by 30 at ratio 2 gives 80 by 60,
    // while the painter still counts in 40 by 30.
    QImage picture(QSize(place.Width(), place.Height()) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    {
      // The inner block ends the painter before the image is handed on.
      QPainter painter(&picture);
      TQtCanvas canvas(painter);
      paint(canvas, TPicture::ScaleFor(ratio));
    }
    const int k = int(std::round(ratio));
    QWidget* top = surface_->window();
    // Mapped to the window first and scaled after: a left of 10 in a surface 100 from the window's
    // edge is 220 at ratio 2.
    const QPoint at = surface_->mapTo(top, QPoint(place.left, place.top)) * k;
    // `changed` counts from the picture's own corner, so it is scaled but not mapped.
    const QRect native(QPoint(changed.left, changed.top) * k, QSize(changed.Width(), changed.Height()) * k);
    if (!picture_.Show(top->windowHandle(), at, picture, native)) {
      Hide();
      return false;
    }
    Watch();
    return true;
  }

  void Hide() override { picture_.Hide(); }
  bool Shown() const override { return picture_.Shown(); }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WinIdChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::ChildAdded:
      // These events can shift the surface or put a widget over it, so the owner is told, but only
      // while there is a picture to correct.
      if (picture_.Shown()) moved_();
      break;
    default: break;
    }
    return false;
  }

private:
  bool Fits(const TRect& place, qreal& ratio) const {
    if (!surface_ || !surface_->isVisible()) return false;
    QWidget* top = surface_->window();
    // The surface must be a child of a window that already has its native window; internalWinId()
    // asks for that without creating one.
    if (top == surface_.data() || !top->windowHandle() || !top->internalWinId()) return false;
    ratio = top->devicePixelRatioF();
    if (ratio < 1 || std::abs(ratio - std::round(ratio)) > 1e-9) return false;
    QRect part(place.left, place.top, place.Width(), place.Height());
    if ((part & surface_->rect()) != part) return false;
    for (QWidget* w = surface_; w != top; w = w->parentWidget()) {
      QWidget* parent = w->parentWidget();
      // From here `part` is in the parent's coordinates, as are the siblings' geometries: a left
      // of 10 in a widget at 100 becomes 110.
      part.translate(w->pos());
      if ((part & parent->rect()) != part) return false;
      const QObjectList& siblings = parent->children();
      // Children are kept in stacking order, so only those after `w` can lie above it.
      for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(part)) return false;
      }
    }
    return true;
  }

  void Watch() {
    // The filters are installed once, at the first successful Show(), and stay through Hide().
    if (!watched_.empty()) return;
    for (QWidget* w = surface_; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
      w->installEventFilter(this);
      watched_.emplace_back(w);
    }
  }

  QPointer<TControlSurface> surface_;
  std::function<void()> moved_;
  TServerPicture picture_;
  std::vector<QPointer<QObject>> watched_;
};

} // namespace

std::unique_ptr<TNativeTile> NewQtTile(TLayerSurface& surface, std::function<void()> moved) {
  if (auto* widget = dynamic_cast<TControlSurface*>(&surface))
    return std::make_unique<TQtTile>(widget, std::move(moved));
  return nullptr;
}

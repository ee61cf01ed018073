// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"
#include "qt/ServerPicture.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

class TCanvas;
class TControl;
class TControlLayer;
class TControlSurface;

// Lets the X server show a control that changes by itself while the rest of its window stands
// still (a clock panel), so that a change costs the program neither a repaint of the window nor
// a wait for the server. The tile is used only while the control lies wholly in view, on top of
// the controls made after it, at a whole device pixel ratio; scrolled partly away, hidden, or on
// any other window system, the control paints itself as every control does, and nothing on
// screen differs.
class TServerTile : public QObject {
public:
  // Draws the control, in its own logical coordinates, from the pictures of the given scale
  // (TPicture::ScaleFor).
  using Paint = std::function<void(TCanvas&, int scale)>;

  TServerTile(TControl* owner, Paint paint);
  ~TServerTile() override;

  // Shows the control as it is now, `changed` (in its coordinates) drawn anew. False when the
  // tile cannot, and the control must repaint `changed` itself.
  bool Show(const TRect& changed);
  // Hands the drawing back to the control, which repaints.
  void Withdraw();
  // Whether the control lies wholly in view and on top of the rest, so that a window above it
  // would show nothing the toolkit would not.
  bool InView() const {
    qreal ratio = 1;
    return InView(ratio);
  }

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool InView(qreal& ratio) const;
  TControlSurface* Surface() const;
  void Watch();
  void StopWatching();
  void Follow(bool always);
  // The control's place in its top-level window, in the window system's pixels.
  QRect PlaceInWindow(qreal ratio) const;

  TControl* owner_;
  Paint paint_;
  TServerPicture picture_;
  QRect shownAt_;
  qreal shownRatio_ = 0;
  // What is watched for changes of where the control lies: its layer, and the widgets from the
  // layer's surface to its window.
  TControlLayer* watchedLayer_ = nullptr;
  int watchKey_ = 0;
  std::vector<QObject*> watchedWidgets_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TServerTile.h"

#include "controls/ControlLayer.h"
#include "controls/TControl.h"

TServerTile::TServerTile(TControl* owner, TNativeTile::Paint paint) : owner_(owner), paint_(std::move(paint)) {}

TServerTile::~TServerTile() { StopWatching(); }

TNativeTile* TServerTile::Native() {
  TControlLayer* layer = owner_->Layer();
  if (layer != layer_) {
    StopWatching();
    if (!layer) return nullptr;
    layer_ = layer;
    native_ = Backend().NewTile(layer->Surface(), [this] { Follow(true); });
    watchKey_ = layer->Watch([this] { Follow(false); });
  }
  return native_.get();
}

void TServerTile::StopWatching() {
  // A layer destroyed first has taken the control off itself, and its watches with it.
  if (layer_ && owner_->Layer() == layer_) layer_->StopWatching(watchKey_);
  layer_ = nullptr;
  native_.reset();
}

bool TServerTile::InView() const {
  TControlLayer* layer = owner_->Layer();
  if (!layer || !owner_->Showing() || !layer->Uncovered(owner_)) return false;
  if (layer != layer_) {
    // Not asked for yet on this layer: a tile made only to ask is let go at once.
    const std::unique_ptr<TNativeTile> probe = Backend().NewTile(layer->Surface(), [] {});
    return probe->CanShowAt(owner_->BoundsRect());
  }
  return native_->CanShowAt(owner_->BoundsRect());
}

bool TServerTile::Show(const TRect& changed) {
  TNativeTile* native = Native();
  if (!native || !InView()) {
    Withdraw();
    return false;
  }
  if (!native->Show(owner_->BoundsRect(), changed, paint_)) {
    Withdraw();
    return false;
  }
  shownAt_ = owner_->BoundsRect();
  return true;
}

void TServerTile::Withdraw() {
  if (!native_ || !native_->Shown()) return;
  native_->Hide();
  owner_->Invalidate();
}

void TServerTile::Follow(bool always) {
  // Where the control now lies, and whether it is still in view, is worked out again. Most
  // changes on the layer are other controls moving elsewhere, which leave the tile as it is.
  if (!native_ || !native_->Shown()) return;
  if (!always && InView() && owner_->BoundsRect() == shownAt_) return;
  Show(owner_->ClientRect());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/NativeSurface.h"

#include "backend/Canvas.h"

#include <cmath>

TNativeSurface::TNativeSurface(TWindowBackend& backend, std::function<void()> closeRequested)
    : closeRequested_(std::move(closeRequested)), window_(backend.NewWindow(*this)) {}

TNativeSurface::~TNativeSurface() {
  // The window goes first: it may still paint or hear the mouse while it is taken down.
  window_.reset();
}

void TNativeSurface::SetColor(TColor color) {
  color_ = color;
  Invalidate(TRect::FromSize(0, 0, Size().width, Size().height));
}

void TNativeSurface::Show() {
  window_->Show();
  layer_.ShowingChanged();
}

void TNativeSurface::Hide() {
  window_->Hide();
  layer_.ShowingChanged();
}

void TNativeSurface::Invalidate(const TRect& area) {
  if (window_) window_->Invalidate(area);
}

// The window draws what is asked of it with its next paint, before any other input is read.
void TNativeSurface::PaintNow(const TRect& area) { Invalidate(area); }

bool TNativeSurface::Showing() const { return window_ && window_->Visible(); }

double TNativeSurface::DevicePixelRatio() const { return window_ ? window_->Scale() : 1.0; }

TSize TNativeSurface::Size() const {
  if (!window_) return {};
  const TRect frame = window_->Frame();
  const double scale = window_->Scale();
  return {int(std::lround(frame.Width() / scale)), int(std::lround(frame.Height() / scale))};
}

void TNativeSurface::Paint(TCanvas& canvas, const TRect& dirty) {
  canvas.FillRect(dirty, color_);
  layer_.Paint(canvas, dirty);
}

void TNativeSurface::Mouse(const TNativeMouseEvent& event) { layer_.Pointer(event); }

void TNativeSurface::CloseRequested() {
  if (closeRequested_) closeRequested_();
}

void TNativeSurface::ScaleChanged(double) { layer_.ScaleChanged(); }

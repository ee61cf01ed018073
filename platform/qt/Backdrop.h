// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTimer;
class TTopLevel;

// What the window system shows of a full-screen window by itself, taken once the window has been
// still for a while after it was drawn.
class TBackdrop {
public:
  explicit TBackdrop(TTopLevel* top) : top_(top) {}
  TBackdrop(const TBackdrop&) = delete;
  TBackdrop& operator=(const TBackdrop&) = delete;
  ~TBackdrop();

  // The window has just been drawn.
  void Drawn();

private:
  static constexpr int kStillMs = 500;

  TTopLevel* top_;
  // A child of the window, which goes with it.
  QTimer* timer_ = nullptr;
  bool kept_ = false;
  bool refused_ = false;
};

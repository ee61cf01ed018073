// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/WindowDrag.h"

#include "qt/WindowSystem.h"

// Drags a window either by handing the press to the window system or by adding the pointer's
// travel since the press to the frame position recorded then. Where moves may be ignored, Move
// compares the window's reported origin with the one at the press, and HandOver switches this drag
// and later ones to the system move.
void TWindowDrag::Press(QWindow* window, const QPoint& global) {
  following_ = false;
  window_ = window;
  if (!window) return;
  TWindowSystem& system = WindowSystem();
  if (system.Moves() == TWindowMoves::ByWindowSystem || movesIgnored_) {
    window->startSystemMove();
    return;
  }
  following_ = true;
  moveAsked_.invalidate();
  // Without an origin to compare with, the drag counts as answered, so it never reaches HandOver.
  moveAnswered_ =
      system.Moves() != TWindowMoves::ByProgramUnlessIgnored || !system.WindowOrigin(window, originAtPress_);
  pressGlobal_ = global;
  windowAtPress_ = window->framePosition();
}

void TWindowDrag::Move(const QPoint& global) {
  if (!following_) return;
  if (!window_) {
    following_ = false;
    return;
  }
  // Measured from the press, so late moves add no drift: frame (100, 50), press (300, 200),
  // pointer (310, 195) give (110, 45).
  const QPoint target = windowAtPress_ + global - pressGlobal_;
  if (target == window_->framePosition()) return;
  if (!moveAsked_.isValid()) {
    moveAsked_.start();
  } else if (!moveAnswered_) {
    // The window manager ignores the program's moves; it carries out a move begun on its side
    // instead, from then on.
    QPoint now;
    if (!WindowSystem().WindowOrigin(window_, now) || now != originAtPress_) {
      moveAnswered_ = true;
    } else if (moveAsked_.elapsed() > kMoveAnswerMs) {
      HandOver();
      return;
    }
  }
  window_->setFramePosition(target);
}

void TWindowDrag::HandOver() {
  movesIgnored_ = true;
  following_ = false;
  if (window_) window_->startSystemMove();
}

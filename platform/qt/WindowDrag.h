// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QWindow>

// Moves a top-level window with the pointer, from a left press on it until the button is
// released, the way the window system lets it be moved. The toolkit's system move loses the
// button release on X11, so there the window follows the pointer by the program's own moves.
class TWindowDrag {
public:
  // The left button went down at `global` on the window.
  void Press(QWindow* window, const QPoint& global);
  // The pointer is at `global` with the left button still down.
  void Move(const QPoint& global);
  void Release() { following_ = false; }
  // Whether the program is moving the window itself.
  bool Following() const { return following_; }

private:
  void HandOver();

  // How long the window may take to follow the first move before the moves count as ignored.
  static constexpr int kMoveAnswerMs = 250;

  QPointer<QWindow> window_;
  QPoint pressGlobal_;
  QPoint windowAtPress_;
  bool following_ = false;
  QElapsedTimer moveAsked_;
  QPoint originAtPress_;
  bool moveAnswered_ = false;
  bool movesIgnored_ = false;
};

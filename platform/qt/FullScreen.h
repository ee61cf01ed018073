// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class TTopLevel;

// Confirms a full-screen window's state to a window manager that may have missed it: once the
// window is first on screen, and again each time the window manager answers with a place that
// does not cover the screen, a few times at most.
class TFullScreenConfirmation : public QObject {
public:
  explicit TFullScreenConfirmation(TTopLevel* top) : top_(top) {}

  // The window has just been asked to show full screen.
  void Shown();
  // The window has moved, been resized or changed its state.
  void Placed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Confirm();

  static constexpr int kReminders = 8;

  TTopLevel* top_;
  // Shown full screen, until it is first on screen.
  bool waiting_ = false;
  int reminders_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

// One of the program's top-level windows as the window manager deals with it: whether it is kept
// beneath the others, stands in the task bar, or is left out of what the screen shows. The pieces
// that stack, confirm and uncover the program's windows work on these, and each form has one.
class TTopLevel {
public:
  // `fullScreen` says whether the window is meant to cover its screen.
  TTopLevel(QWidget* window, std::function<bool()> fullScreen);
  TTopLevel(const TTopLevel&) = delete;
  TTopLevel& operator=(const TTopLevel&) = delete;
  ~TTopLevel();

  // The top level of one of the program's windows, or null.
  static TTopLevel* Of(const QWidget* window);
  // Every top level, in the toolkit's order of its top-level windows.
  static std::vector<TTopLevel*> All();

  QWidget* Window() const { return window_; }
  bool FullScreen() const { return fullScreen_(); }

  // Mapped beneath the other windows at start-up, until it is next shown.
  bool KeptBelow() const { return keptBelow_; }
  void KeepBelow();
  void StopKeepingBelow();
  // Whether the window stands in the task bar, as every window does until told otherwise.
  void SetInTaskBar(bool shown);
  // Left out of what the screen shows while another full-screen window of the program covers it.
  bool Cloaked() const { return cloaked_; }
  void SetCloaked(bool cloaked);

private:
  static std::vector<TTopLevel*>& Registry();

  QWidget* window_;
  std::function<bool()> fullScreen_;
  bool keptBelow_ = false;
  bool inTaskBar_ = true;
  bool cloaked_ = false;
};

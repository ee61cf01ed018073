// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/TopLevel.h"

#include "qt/WindowSystem.h"

#include <QApplication>

#include <algorithm>

// Keeps a register of the program's top-level windows and remembers what the window system was
// last told about each. An object enters the register when constructed and leaves it when
// destroyed, and Of() and All() search it. The setters compare with the remembered state first, so
// a repeated call costs no request.
TTopLevel::TTopLevel(QWidget* window, std::function<bool()> fullScreen)
    : window_(window), fullScreen_(std::move(fullScreen)) {
  Registry().push_back(this);
}

TTopLevel::~TTopLevel() { std::erase(Registry(), this); }

std::vector<TTopLevel*>& TTopLevel::Registry() {
  static std::vector<TTopLevel*> all;
  return all;
}

TTopLevel* TTopLevel::Of(const QWidget* window) {
  for (TTopLevel* top : Registry())
    if (top->window_ == window) return top;
  return nullptr;
}

std::vector<TTopLevel*> TTopLevel::All() {
  std::vector<TTopLevel*> all;
  // The toolkit's list sets the order, and windows without an entry in the register are passed
  // over.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (TTopLevel* top = Of(w)) all.push_back(top);
  return all;
}

void TTopLevel::KeepBelow() {
  WindowSystem().KeepBelow(window_->windowHandle());
  keptBelow_ = true;
}

void TTopLevel::StopKeepingBelow() {
  if (!keptBelow_) return;
  keptBelow_ = false;
  WindowSystem().StopKeepingBelow(window_->windowHandle());
}

void TTopLevel::SetInTaskBar(bool shown) {
  // Each change costs the window system's round trips, and start-up shows the main window while
  // nothing has changed yet.
  if (shown == inTaskBar_ || !window_->windowHandle()) return;
  inTaskBar_ = shown;
  WindowSystem().SetInTaskBar(window_->windowHandle(), shown);
}

void TTopLevel::SetCloaked(bool cloaked) {
  if (cloaked == cloaked_ || !window_->windowHandle()) return;
  // The state is noted only when the window system agrees, so a refused change is tried again at
  // the next call.
  if (WindowSystem().Cloak(window_->windowHandle(), cloaked)) cloaked_ = cloaked;
}

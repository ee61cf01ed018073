// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/ServerPicture.h"

#include "qt/WindowSystem.h"

// Passes each call on to the window system's own picture, which is made on demand.
TServerPicture::TServerPicture() = default;

TServerPicture::~TServerPicture() = default;

bool TServerPicture::Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed) {
  // Where none could be made, the next Show() asks again.
  if (!native_) native_ = WindowSystem().NewServerPicture();
  return native_ && native_->Show(window, at, picture, changed);
}

void TServerPicture::Hide() {
  if (native_) native_->Hide();
}

bool TServerPicture::Shown() const { return native_ && native_->Shown(); }

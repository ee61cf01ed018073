// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/ErrorBox.h"

#include "backend/Backend.h"

#include <string>

TErrorBox::TErrorBox() : self_(std::make_shared<TErrorBox*>(this)) {}

TErrorBox::~TErrorBox() { *self_ = nullptr; }

void TErrorBox::Report(const String& message) {
  if (box_ || pending_) {
    ++more_;
    ShowCount();
    return;
  }
  // Opened from the loop, never inside a mouse grab or an open menu.
  pending_ = true;
  Backend().Post([self = self_, message] {
    if (*self) (*self)->Open(message);
  });
}

void TErrorBox::Open(const String& message) {
  pending_ = false;
  // The box is deleted later; the next error already opens a new one.
  box_ = Backend().ShowError("Tabula", message, Count(), [self = self_] {
    if (!*self) return;
    (*self)->box_.reset();
    (*self)->more_ = 0;
  });
}

std::string TErrorBox::Count() const {
  if (more_ == 0) return {};
  if (more_ == 1) return "1 more error came while this box was open.";
  return std::to_string(more_) + " more errors came while this box was open.";
}

void TErrorBox::ShowCount() {
  if (box_) box_->SetDetail(Count());
}

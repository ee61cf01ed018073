// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

TErrorBox::~TErrorBox() { delete box_; }

void TErrorBox::Report(const String& message) {
  if (box_ || pending_) {
    ++more_;
    ShowCount();
    return;
  }
  // Opened from the loop, never inside a mouse grab or an open menu.
  pending_ = true;
  QTimer::singleShot(0, this, [this, message] { Open(message); });
}

void TErrorBox::Open(const String& message) {
  pending_ = false;
  box_ = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tabula"), QString::fromStdString(message),
                         QMessageBox::Ok, QApplication::activeWindow());
  box_->setAttribute(Qt::WA_DeleteOnClose);
  box_->setWindowFlag(Qt::WindowStaysOnTopHint);
  box_->setWindowModality(Qt::ApplicationModal);
  connect(box_, &QDialog::finished, this, [this] {
    // The box is deleted later; the next error already opens a new one.
    box_ = nullptr;
    more_ = 0;
  });
  ShowCount();
  box_->show();
}

void TErrorBox::ShowCount() {
  if (!box_) return;
  if (more_ == 0)
    box_->setInformativeText({});
  else if (more_ == 1)
    box_->setInformativeText(QStringLiteral("1 more error came while this box was open."));
  else
    box_->setInformativeText(QStringLiteral("%1 more errors came while this box was open.").arg(more_));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/NativePicture.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>

// A picture the X server keeps as a pixmap, the background of a child window of its own that
// takes no input. Only for X displays whose visual the program can fill pixel for pixel.
class TXServerPicture : public TNativePicture {
public:
  TXServerPicture() = default;
  ~TXServerPicture() override;

  bool Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed) override;
  void Hide() override;
  bool Shown() const override { return mapped_; }

private:
  void Release();
  bool Create(QWindow* window, const QImage& picture);
  void Upload(const QImage& picture, const QRect& rect);

  std::uintptr_t parent_ = 0;
  std::uint32_t window_ = 0;
  std::uint32_t pixmap_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  QSize size_;
  QPoint at_;
  bool mapped_ = false;
  bool unusable_ = false;
};

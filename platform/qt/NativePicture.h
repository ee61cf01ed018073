// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QWindow;

// What a window system that keeps pictures of its own offers TServerPicture: one picture, in a
// window of its own inside one of the program's top-level windows.
class TNativePicture {
public:
  TNativePicture() = default;
  TNativePicture(const TNativePicture&) = delete;
  TNativePicture& operator=(const TNativePicture&) = delete;
  virtual ~TNativePicture() = default;

  // As TServerPicture::Show.
  virtual bool Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed) = 0;
  virtual void Hide() = 0;
  virtual bool Shown() const = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>

class QWindow;

// A picture the X server keeps and shows by itself, in a window of its own inside one of the
// program's top-level windows, above everything the toolkit draws there. Changing a few of its
// pixels costs three small requests and no answer from the server, where the toolkit would
// repaint, wait for the server to finish with its shared image, and send that again. The window
// takes no input: the pointer's events go to the window beneath it, as if it were not there.
// Only for X displays whose visual the program can fill pixel for pixel; elsewhere Show() says no.
class TServerPicture {
public:
  TServerPicture() = default;
  TServerPicture(const TServerPicture&) = delete;
  TServerPicture& operator=(const TServerPicture&) = delete;
  ~TServerPicture();

  // Shows `picture` with its top-left corner at `at` inside `window`, both in the window system's
  // pixels, and draws the part `changed` of it anew (the whole picture when first shown or resized).
  // False when the window system cannot, and nothing is shown.
  bool Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed);
  // Takes the picture off the screen; the next Show() puts it back.
  void Hide();
  bool Shown() const { return mapped_; }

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>

class QWindow;
class TNativePicture;

// A picture the X server keeps and shows by itself, in a window of its own inside one of the
// program's top-level windows, above everything the toolkit draws there. Changing a few of its
// pixels costs three small requests and no answer from the server, where the toolkit would
// repaint, wait for the server to finish with its shared image, and send that again. The window
// takes no input: the pointer's events go to the window beneath it, as if it were not there.
// Only for X displays whose visual the program can fill pixel for pixel; elsewhere Show() says no.
class TServerPicture {
public:
  TServerPicture();
  TServerPicture(const TServerPicture&) = delete;
  TServerPicture& operator=(const TServerPicture&) = delete;
  ~TServerPicture();

  // Shows `picture` with its top-left corner at `at` inside `window`, both in the window system's
  // pixels, and draws the part `changed` of it anew (the whole picture when first shown or resized).
  // False when the window system cannot, and nothing is shown.
  bool Show(QWindow* window, const QPoint& at, const QImage& picture, const QRect& changed);
  // Takes the picture off the screen; the next Show() puts it back.
  void Hide();
  bool Shown() const;

private:
  // The window system's own picture, asked for at the first Show().
  std::unique_ptr<TNativePicture> native_;
};

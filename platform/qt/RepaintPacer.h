// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;
class QWindow;

// When a window draws. What the player does is drawn at once: a dragged piece or a pressed button
// is on screen as soon as the X server has the image, the way a plain toolkit program draws it.
// The toolkit's own image transfer already waits for the window system before it draws over an
// image still being read, and every input event that came meanwhile is handled before the next
// repaint, so changes gather there by themselves. What a timer changes with no input behind it
// (a roll's 1 ms ticks) is paced by the display: the first change after a pause is drawn at once,
// and the ones after it go out together as the display begins its next frame, so a roll draws no
// more often than the screen shows. No clock of the program's own is involved; where the window
// system has no frame clock to offer, every change is drawn at once.
class TRepaintPacer {
public:
  // `exposed` is called each time the window comes on screen.
  TRepaintPacer(QWidget* window, std::function<void()> exposed);
  TRepaintPacer(const TRepaintPacer&) = delete;
  TRepaintPacer& operator=(const TRepaintPacer&) = delete;
  // The watch goes first: the window may still see events while it is taken down.
  ~TRepaintPacer();

  // Whether the window's update request is to wait for the display's next frame; it is sent again
  // then. Otherwise the window draws, and calls Drawn().
  bool HoldUpdate();
  void Drawn();
  // The window's native window is there, as the window is shown or made anew: its input and
  // exposes are watched.
  void Watch(QWindow* window);
  // A window shown, hidden or made anew waits for no frame.
  void Restart();

private:
  class TInputWatch;

  void NextFrameBegan();
  void InputCame();
  void ReleaseHeldFrame();

  QWidget* window_;
  std::function<void()> exposed_;
  TInputWatch* inputWatch_ = nullptr;
  // Whether input has come since the last frame, whether a frame of the display is awaited and
  // which, whether a repaint waits for it, and whether the one drawn now was paced.
  bool inputSinceFrame_ = false;
  bool frameClockRunning_ = false;
  bool frameHeld_ = false;
  bool paced_ = false;
  unsigned frameSerial_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/KeyState.h"

#include "qt/WindowSystem.h"

#include <QGuiApplication>

std::int16_t GetAsyncKeyState(int key) {
  constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);
  if (key == VK_LBUTTON) {
    // A button the toolkit has not seen go down cannot have been pressed on one of our
    // windows: every hover move would otherwise wait for the window system to answer.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return 0;
    bool known = false;
    const bool down = WindowSystem().LeftButtonDown(known);
    if (known) return down ? kDown : 0;
  }
  // Where the window system cannot be asked, the toolkit's last view of the buttons is the best there is.
  Qt::MouseButton button = key == VK_LBUTTON   ? Qt::LeftButton
                           : key == VK_RBUTTON ? Qt::RightButton
                           : key == VK_MBUTTON ? Qt::MiddleButton
                                               : Qt::NoButton;
  if (button == Qt::NoButton) return 0;
  return (QGuiApplication::mouseButtons() & button) ? kDown : 0;
}

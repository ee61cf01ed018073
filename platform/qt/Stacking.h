// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TTopLevel;

// The order in which the program's windows were shown, application-wide, the one shown last at
// the end, so that they can be stacked again when a window manager goes or another one takes
// over; and the full-screen windows that the one in front covers, left out of the screen's
// picture meanwhile.
class TStacking {
public:
  // Has the windows stacked again, once for all of them, after each change of window manager.
  static void FollowWindowManager();
  // The window has been shown and brought to the front.
  static void Shown(TTopLevel* top);
  // The window shown last that is still visible and not kept beneath the others.
  static TTopLevel* Topmost();
  // The full-screen window `front` has come on screen.
  static void CameOnScreen(TTopLevel* front);
  // A window has been hidden.
  static void Hidden();
  // The task bar and the window switcher offer `owner` alone, unless it is modal.
  static void TakeTaskBar(TTopLevel* owner);

private:
  static void RestackAll();
};

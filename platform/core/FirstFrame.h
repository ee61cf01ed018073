#pragma once

#include <functional>

// Work that start-up may leave until the main window's first frame is on screen. Until the
// application starts holding such work back, and again once the first frame has been shown,
// DeferUntilFirstFrame runs the work at once, so a window built outside start-up (a test's, or
// one built later) is complete as soon as it is built.
void DeferUntilFirstFrame(std::function<void()> work);

// Called by the application before the windows are built.
void HoldWorkUntilFirstFrame();

// Whether work is being held back: the application is starting and its first frame is not on
// screen yet.
bool HoldingWorkUntilFirstFrame();

// Runs what was held back, in the order it came, and stops holding work back.
void FirstFrameShown();

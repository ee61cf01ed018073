// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWindow;

// The start-up phase: from the moment the application starts until the main window's first
// frame is on screen. Work that start-up may leave until then is held back, so that the first
// frame waits for nothing it does not show. Until the application starts holding such work
// back, and again once the first frame has been shown, DeferUntilFirstFrame runs the work at
// once, so a window built outside start-up (a test's, or one built later) is complete as soon as
// it is built.
void DeferUntilFirstFrame(std::function<void()> work);

// Called by the application before the windows are built.
void HoldWorkUntilFirstFrame();

// Whether work is being held back: the application is starting and its first frame is not on
// screen yet.
bool HoldingWorkUntilFirstFrame();

// Runs what was held back, in the order it came, and stops holding work back.
void FirstFrameShown();

// How long the main window may take to reach the screen before the held work runs anyway.
constexpr int kFirstFrameDeadlineMs = 1000;

// Calls FirstFrameShown once the main window has painted after its first expose, or after the
// deadline should that expose never come, so that nothing held back is left undone.
void ShowFirstFrameWhenExposed(QWindow* main);

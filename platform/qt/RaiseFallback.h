// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// A window shown over the main window must be seen. Where the window system leaves it below, the
// main window, which it covers, is hidden instead: to the eye nothing else changes, and the
// program still ends only when the main window is closed. Call once `shown` has been shown.
void UncoverFromMainWindow(QWidget* shown, QWidget* main);

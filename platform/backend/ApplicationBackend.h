// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFormWindow;

// The application's side of the backend: the event loop and the program's start, up to the main
// window's first frame on screen.
class TApplicationBackend {
public:
  virtual ~TApplicationBackend() = default;

  // Every window carries the program's icon from the first frame on.
  virtual void GiveWindowsTheIcon() = 0;
  // The embedded fonts stand in for the families the definitions name. A face drawn before the
  // first frame is installed when it is first drawn or measured; the rest wait until the first
  // frame is on screen.
  virtual void InstallFonts() = 0;
  // The windows already shown wait to paint until the main window, shown after them, has come
  // on screen, so that they never show before it.
  virtual void HoldUntilMainWindow(TFormWindow& main, const std::vector<TFormWindow*>& shown) = 0;
  // Called once the main window is shown: the work held for the first frame runs once it is on
  // screen. Without a main window, `main` is null and the work runs now.
  virtual void AwaitFirstFrame(TFormWindow* main) = 0;

  // Runs the event loop until Quit; returns its status.
  virtual int Run() = 0;
  virtual void Quit(int status) = 0;

  // A failure before the loop runs, in a box over everything, where the system shows boxes.
  virtual void ShowFatalError(const std::string& title, const std::string& message) = 0;
};

// Starts the backend for the program named by `appId` (its menu entry's name), with the display
// it will run on. Every exception that reaches the backend's event code goes to `unhandled`.
std::unique_ptr<TApplicationBackend> StartApplication(int& argc, char** argv, const char* appId,
                                                      std::function<void(std::exception_ptr)> unhandled);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Application.h"

#include "win32/Resources.h"
#include "win32/Wide.h"
#include "win32/Win32Backend.h"
#include "win32/Win32Error.h"
#include "win32/Win32FormWindow.h"

TWin32Application::TWin32Application(std::function<void(std::exception_ptr)> unhandled)
    : backend_(dynamic_cast<Win32Backend&>(Backend())) {
  SetUnhandledHandler(std::move(unhandled));
}

TWin32Application::~TWin32Application() { SetUnhandledHandler(nullptr); }

// The windows' class carries the program's icon (resource 1), so every window has it from the
// moment it is made, and the task bar shows it.
void TWin32Application::GiveWindowsTheIcon() {}

// Installing every face costs a few milliseconds, so nothing waits for the first frame.
void TWin32Application::InstallFonts() { InstallEmbeddedFonts(); }

void TWin32Application::HoldUntilMainWindow(TFormWindow& main, const std::vector<TFormWindow*>& shown) {
  // The windows shown before the main one paint only once it is on screen, so that the board
  // never shows before the splash that lies over it.
  std::vector<TWin32FormWindow*> held;
  for (TFormWindow* window : shown)
    if (window != &main) held.push_back(&TWin32FormWindow::Of(*window));
  for (TWin32FormWindow* window : held) window->HoldPainting(true);
  backend_.DeferUntilFirstFrame([held] {
    for (TWin32FormWindow* window : held) window->HoldPainting(false);
  });
}

void TWin32Application::AwaitFirstFrame(TFormWindow* main) {
  if (!main) {
    backend_.FirstFrameShown();
    return;
  }
  TWin32FormWindow::Of(*main).AfterNextPaint([this] { backend_.FirstFrameShown(); });
}

int TWin32Application::Run() { return backend_.Run(); }

void TWin32Application::Quit(int status) { backend_.Quit(status); }

void TWin32Application::ShowFatalError(const std::string& title, const std::string& message) {
  MessageBoxW(nullptr, Widen(message).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST);
}

std::unique_ptr<TApplicationBackend> StartApplication(int&, char**, const char*,
                                                      std::function<void(std::exception_ptr)> unhandled) {
  return std::make_unique<TWin32Application>(std::move(unhandled));
}

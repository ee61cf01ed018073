// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/ApplicationBackend.h"

class Win32Backend;

// The application on the Windows API: the loop of the backend, the embedded fonts, and the
// start-up sequence up to the main window's first frame.
class TWin32Application : public TApplicationBackend {
public:
  explicit TWin32Application(std::function<void(std::exception_ptr)> unhandled);
  ~TWin32Application() override;

  void GiveWindowsTheIcon() override;
  void InstallFonts() override;
  void HoldUntilMainWindow(TFormWindow& main, const std::vector<TFormWindow*>& shown) override;
  void AwaitFirstFrame(TFormWindow* main) override;
  int Run() override;
  void Quit(int status) override;
  void ShowFatalError(const std::string& title, const std::string& message) override;

private:
  Win32Backend& backend_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/ApplicationBackend.h"

#include <memory>

class QApplication;

// The application on the toolkit: the toolkit's own application object, unless a test runs one
// already, its event loop, and the start-up sequence up to the main window's first frame.
class TQtApplication : public TApplicationBackend {
public:
  TQtApplication(int& argc, char** argv, const char* appId, std::function<void(std::exception_ptr)> unhandled);
  ~TQtApplication() override;

  void GiveWindowsTheIcon() override;
  void InstallFonts() override;
  void HoldUntilMainWindow(TFormWindow& main, const std::vector<TFormWindow*>& shown) override;
  void AwaitFirstFrame(TFormWindow* main) override;
  int Run() override;
  void Quit(int status) override;
  void ShowFatalError(const std::string& title, const std::string& message) override;

private:
  std::unique_ptr<QApplication> qt_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Dispatch.h"
#include "core/TComponent.h"

#include <exception>
#include <memory>
#include <utility>

class TApplicationBackend;
class TErrorBox;
class TForm;

// The application object: owns the windows, runs the event loop and is the one place where
// an exception escaping a handler is caught and shown. It installs itself as the dispatch hook.
class TApplication : public TComponent, public TDispatchHook {
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize();

  // Creates a window from its embedded definition. The reference is set before the window is
  // built, so it is valid before any of its handlers can run. The first window is the main one.
  // A window whose definition fails is destroyed and the reference emptied again.
  template <class T> void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    try {
      AdoptForm(form);
    } catch (...) {
      reference = nullptr;
      delete form;
      throw;
    }
  }

  // Shows the main window and dispatches events until Terminate; returns the exit code.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The first window created; once it is destroyed, the next window created takes its place.
  TForm* MainForm() const;

  // Every call into the program's handlers goes through here.
  void Dispatch(TDispatchCall call) noexcept override;
  void HandleException(std::exception_ptr error) noexcept;
  // The message of the exception last shown; also what the message box says.
  const String& LastErrorMessage() const { return lastError_; }
  // A failure before the loop runs, such as a broken window definition: told on standard
  // error and in a message box, after which the program stops.
  void ShowFatalError(const String& message);
  // Tests turn the message box off and read LastErrorMessage instead.
  void SetShowErrors(bool show) { showErrors_ = show; }

private:
  void AdoptForm(TForm* form);
  void ShowError(const String& message);

  std::unique_ptr<TApplicationBackend> system_;
  std::unique_ptr<TErrorBox> errorBox_;
  // The main window, while the form lives.
  TForm* mainForm_ = nullptr;
  std::weak_ptr<bool> mainFormAlive_;
  bool terminated_ = false;
  bool showErrors_ = true;
  String lastError_;
};

extern TApplication* Application;

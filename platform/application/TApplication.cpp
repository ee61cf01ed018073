// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "application/ErrorBox.h"
#include "backend/ApplicationBackend.h"
#include "backend/Backend.h"
#include "backend/FormWindow.h"
#include "controls/ControlLayer.h"
#include "controls/TControl.h"
#include "forms/TForm.h"

#include <cstdio>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  system_ = StartApplication(argc, argv, TABULA_APP_ID, [](std::exception_ptr error) {
    if (Application) Application->HandleException(error);
  });
  Application = this;
  SetDispatchHook(this);
  TForm::FindMainFormWith([this] { return MainForm(); });
}

TApplication::~TApplication() {
  DestroyComponents();
  if (DispatchHook() == this) SetDispatchHook(nullptr);
  if (Application == this) {
    Application = nullptr;
    TForm::FindMainFormWith(nullptr);
  }
  errorBox_.reset();
  system_.reset();
}

void TApplication::Initialize() {
  // Every window carries the icon, which task bars and switchers show.
  system_->GiveWindowsTheIcon();
  system_->InstallFonts();
}

TForm* TApplication::MainForm() const { return mainFormAlive_.expired() ? nullptr : mainForm_; }

void TApplication::AdoptForm(TForm* form) {
  if (!MainForm()) {
    mainForm_ = form;
    mainFormAlive_ = form->Lifetime();
    form->SetEndsProgram([this] { Terminate(); });
  }
  form->Build();
}

int TApplication::Run() {
  if (terminated_) return 0;
  if (TForm* main = MainForm()) {
    // The main window is shown last and lies on top; the windows shown before it wait for it.
    std::vector<TFormWindow*> shown;
    for (TComponent* c : Components())
      if (auto* form = dynamic_cast<TForm*>(c); form && form != main && form->Window().Visible())
        shown.push_back(&form->Window());
    system_->HoldUntilMainWindow(main->Window(), shown);
    // The pictures of the windows not on screen yet are decoded once the first frame is, long
    // before they show. A window hidden until the player opens it decodes its own when it is
    // first drawn, and holds no pixels until then.
    Backend().DeferUntilFirstFrame([this] {
      for (TComponent* c : Components())
        if (auto* form = dynamic_cast<TForm*>(c); form && form->Visible())
          for (const TControl* control : form->Layer().Controls()) control->DecodePictures();
    });
    main->Show();
    system_->AwaitFirstFrame(&main->Window());
  } else {
    // Without a main window to wait for, nothing is left for later.
    system_->AwaitFirstFrame(nullptr);
  }
  return system_->Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  system_->Quit(0);
}

void TApplication::Dispatch(TDispatchCall call) noexcept {
  try {
    call();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
  String message = "Unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {}
  lastError_ = message;
  if (showErrors_) ShowError(message);
}

void TApplication::ShowFatalError(const String& message) {
  std::fprintf(stderr, "tabula: %s\n", message.c_str());
  if (showErrors_) system_->ShowFatalError("Tabula", message);
}

void TApplication::ShowError(const String& message) {
  if (!errorBox_) errorBox_ = std::make_unique<TErrorBox>();
  errorBox_->Report(message);
}

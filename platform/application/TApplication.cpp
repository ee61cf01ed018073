// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "application/ErrorBox.h"
#include "drawing/TPicture.h"
#include "forms/TForm.h"
#include "qt/Display.h"
#include "qt/FirstFrame.h"
#include "qt/Fonts.h"
#include "qt/WindowSystem.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <malloc.h>

TApplication* Application = nullptr;

namespace {

// The last line of defence: nothing may unwind through the toolkit's event code.
class GuardedApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (Application) Application->HandleException(std::current_exception());
      return false;
    }
  }
};

// The C library raises its threshold for mapping large blocks each time one such block is freed,
// so after the pictures' packed bytes and the unpacker's windows come and go, later blocks of a
// few hundred kilobytes would stay in the heap, which never shrinks past a block still in use.
// A fixed threshold gives every large block back to the system when it is freed.
void FixLargeBlockThreshold() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

void PrepareEnvironment() {
  // Qt's own dispatcher sends requests made from timers at once; the GLib one may hold them.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  ChooseDisplay();
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  FixLargeBlockThreshold();
  PrepareEnvironment();
  // Tests may already run a toolkit application of their own; there can be only one.
  if (!QCoreApplication::instance()) {
    RequireDisplay(argc, argv);
    PrepareSystemFonts();
    qt_ = std::make_unique<GuardedApplication>(argc, argv);
    HoldWorkUntilFirstFrame();
  }
  qApp->setQuitOnLastWindowClosed(false);
  // The name of the menu entry, by which a compositor that reads no icon from the windows finds
  // the program's.
  QGuiApplication::setDesktopFileName(QStringLiteral(TABULA_APP_ID));
  Application = this;
  SetDispatchHook(this);
  TForm::FindMainFormWith([this] { return MainForm(); });
  if (const std::string notice = WindowSystem().Limits(); !notice.empty())
    std::fprintf(stderr, "tabula: %s\n", notice.c_str());
}

TApplication::~TApplication() {
  DestroyComponents();
  if (DispatchHook() == this) SetDispatchHook(nullptr);
  if (Application == this) {
    Application = nullptr;
    TForm::FindMainFormWith(nullptr);
  }
  errorBox_.reset();
  qt_.reset();
}

namespace {

// The program's icon at every size its resources hold it.
QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) icon.addFile(files.next());
  return icon;
}

} // namespace

void TApplication::Initialize() {
  // Every window carries the icon, which task bars and switchers show; it costs a large property
  // on each window, so it is sent once the first frame is on screen.
  DeferUntilFirstFrame([] { QApplication::setWindowIcon(ProgramIcon()); });
  InstallEmbeddedFonts();
  // A face drawn before the first frame is installed when it is first drawn or measured; the
  // rest wait until the first frame is on screen.
  DeferUntilFirstFrame(InstallAllEmbeddedFaces);
}

TForm* TApplication::MainForm() const { return mainForm_.data(); }

void TApplication::AdoptForm(TForm* form) {
  if (!mainForm_) {
    mainForm_ = form;
    form->SetEndsProgram([this] { Terminate(); });
  }
  form->Build();
}

int TApplication::Run() {
  if (terminated_) return 0;
  if (mainForm_) {
    TWindowSystem& system = WindowSystem();
    std::vector<QPointer<QWidget>> shown;
    for (TComponent* c : Components())
      if (auto* form = dynamic_cast<TForm*>(c); form && form != mainForm_ && form->isVisible())
        shown.emplace_back(form);
    mainForm_->winId();
    // The main window is shown last and lies on top, but the window system may map it a moment
    // after the others: they paint only once it has, so the board never flashes up first. (Where
    // a later window need not lie above them, they were left unmapped when they were built.)
    for (QWidget* w : shown) w->setUpdatesEnabled(false);
    DeferUntilFirstFrame([shown] {
      for (QWidget* w : shown)
        if (w) {
          // Under some window managers a held window is exposed only while it is
          // held, and the update that enabling schedules never paints it: it is painted here.
          w->setUpdatesEnabled(true);
          w->repaint();
        }
    });
    // The pictures of the windows not on screen yet are decoded once the first frame is, long
    // before they show.
    DeferUntilFirstFrame(TPicture::DecodeAll);
    mainForm_->Show();
    system.PrepareFirstPaint(mainForm_->backingStore(), mainForm_->size());
    ShowFirstFrameWhenExposed(mainForm_->windowHandle());
  } else {
    // Without a main window to wait for, nothing is left for later.
    FirstFrameShown();
  }
  return QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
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
  if (showErrors_ && WindowSystem().ShowsMessageBoxes())
    QMessageBox::critical(nullptr, QStringLiteral("Tabula"), QString::fromStdString(message));
}

void TApplication::ShowError(const String& message) {
  if (!errorBox_) errorBox_ = std::make_unique<TErrorBox>();
  errorBox_->Report(message);
}

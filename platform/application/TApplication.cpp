#include "application/TApplication.h"

#include "application/ErrorBox.h"
#include "application/FirstPaintGate.h"
#include "core/FirstFrame.h"
#include "drawing/TFont.h"
#include "drawing/TPicture.h"
#include "forms/TForm.h"
#include "system/Display.h"
#include "system/WindowSystem.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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
  // A client cannot raise its windows on Wayland, so the handover needs X where X is offered.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb");
}

// A full-screen window's first paint spends milliseconds faulting in the pages of its image, and
// only after the window manager has mapped the window. The image is made here, as soon as the
// window is shown, and a thread of its own asks the system for its pages while the window manager
// is still at work. That thread only populates the pages, it neither reads nor writes them:
// nothing reaches the screen, and the first paint draws the whole window as it always does.
void PrepareFirstPaint(QWidget* window) {
#ifdef MADV_POPULATE_WRITE
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QBackingStore* store = window->backingStore();
  if (!store || window->size().isEmpty()) return;
  store->resize(window->size());
  store->beginPaint(QRegion(QRect(QPoint(0, 0), window->size())));
  const auto* image = dynamic_cast<QImage*>(store->paintDevice());
  const uintptr_t bits = image && !image->isNull() ? reinterpret_cast<uintptr_t>(image->constBits()) : 0;
  const uintptr_t end = bits ? bits + uintptr_t(image->sizeInBytes()) : 0;
  store->endPaint();
  if (!bits) return;
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  const uintptr_t first = bits & ~uintptr_t(page - 1);
  try {
    std::thread([first, length = end - first] {
      madvise(reinterpret_cast<void*>(first), length, MADV_POPULATE_WRITE);
    }).detach();
  } catch (const std::system_error&) {}
#else
  (void)window;
#endif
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
  Application = this;
  SetDispatchHook(this);
  if (!CanRaiseOwnWindows())
    std::fprintf(stderr, "tabula: on Wayland a program cannot raise its own windows; a window shown over the "
                         "main window hides it instead\n");
}

TApplication::~TApplication() {
  DestroyComponents();
  if (DispatchHook() == this) SetDispatchHook(nullptr);
  if (Application == this) Application = nullptr;
  errorBox_.reset();
  qt_.reset();
}

void TApplication::Initialize() { InstallEmbeddedFonts(); }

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
    std::vector<QPointer<QWidget>> shown;
    for (TComponent* c : Components())
      if (auto* form = dynamic_cast<TForm*>(c); form && form != mainForm_ && form->isVisible())
        shown.emplace_back(form);
    mainForm_->winId();
    if (!CanRaiseOwnWindows()) {
      // A window mapped before the main one lies over it there, and nothing can bring the main
      // window up: such windows wait unmapped until the program shows them again.
      for (QWidget* w : shown) w->hide();
      shown.clear();
    }
    if (mainForm_->windowHandle()) new TFirstPaintGate(mainForm_->windowHandle(), std::move(shown));
    mainForm_->Show();
    PrepareFirstPaint(mainForm_);
  }
  // Without a main window to wait for, nothing is left for later.
  if (!mainForm_ || !mainForm_->windowHandle()) FirstFrameShown();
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
  if (showErrors_ && QGuiApplication::platformName() != QLatin1String("offscreen"))
    QMessageBox::critical(nullptr, QStringLiteral("Tabula"), QString::fromStdString(message));
}

void TApplication::ShowError(const String& message) {
  if (!errorBox_) errorBox_ = std::make_unique<TErrorBox>();
  errorBox_->Report(message);
}

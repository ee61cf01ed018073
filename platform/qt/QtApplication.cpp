// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtApplication.h"

#include "qt/Display.h"
#include "qt/FirstFrame.h"
#include "qt/Fonts.h"
#include "qt/QtWindow.h"
#include "qt/WindowSystem.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <cstdio>
#include <malloc.h>

namespace {

// The last line of defence: nothing may unwind through the toolkit's event code.
class GuardedApplication : public QApplication {
public:
  GuardedApplication(int& argc, char** argv, std::function<void(std::exception_ptr)> unhandled)
      : QApplication(argc, argv), unhandled_(std::move(unhandled)) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (unhandled_) unhandled_(std::current_exception());
      return false;
    }
  }

private:
  std::function<void(std::exception_ptr)> unhandled_;
};

void PrepareEnvironment() {
  // Qt's own dispatcher sends requests made from timers at once; the GLib one may hold them.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  ChooseDisplay();
}

// The program's icon at every size its resources hold it. The names are matched by hand: a name
// filter would load the toolkit's regular expressions, half a megabyte, for this alone.
QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator files(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext())
    if (const QString file = files.next(); file.endsWith(QLatin1String(".png"))) icon.addFile(file);
  return icon;
}

} // namespace

TQtApplication::TQtApplication(int& argc, char** argv, const char* appId,
                               std::function<void(std::exception_ptr)> unhandled) {
  PrepareEnvironment();
  // Tests may already run a toolkit application of their own; there can be only one.
  if (!QCoreApplication::instance()) {
    RequireDisplay(argc, argv);
    PrepareSystemFonts();
    qt_ = std::make_unique<GuardedApplication>(argc, argv, std::move(unhandled));
    HoldWorkUntilFirstFrame();
  }
  qApp->setQuitOnLastWindowClosed(false);
  // The name of the menu entry, by which a compositor that reads no icon from the windows finds
  // the program's.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(appId));
  if (const std::string notice = WindowSystem().Limits(); !notice.empty())
    std::fprintf(stderr, "tabula: %s\n", notice.c_str());
}

TQtApplication::~TQtApplication() = default;

void TQtApplication::InstallFonts() {
  InstallEmbeddedFonts();
  DeferUntilFirstFrame(InstallAllEmbeddedFaces);
}

void TQtApplication::GiveWindowsTheIcon() {
  // The icon costs a large property on each window, so it is sent once the first frame is on
  // screen.
  DeferUntilFirstFrame([] { QApplication::setWindowIcon(ProgramIcon()); });
}

void TQtApplication::HoldUntilMainWindow(TFormWindow& main, const std::vector<TFormWindow*>& shown) {
  std::vector<QPointer<QWidget>> held;
  for (TFormWindow* window : shown) held.emplace_back(&QtWindowOf(*window));
  QtWindowOf(main).winId();
  // The window system may map the main window a moment after the others: they paint only once
  // it has, so the board never flashes up first. (Where a later window need not lie above them,
  // they were left unmapped when they were built.)
  for (QWidget* w : held) w->setUpdatesEnabled(false);
  DeferUntilFirstFrame([held] {
    for (QWidget* w : held)
      if (w) {
        // Under some window managers a held window is exposed only while it is
        // held, and the update that enabling schedules never paints it: it is painted here.
        w->setUpdatesEnabled(true);
        w->repaint();
      }
  });
}

void TQtApplication::AwaitFirstFrame(TFormWindow* main) {
  if (!main) {
    FirstFrameShown();
    return;
  }
  TQtWindow& window = QtWindowOf(*main);
  WindowSystem().PrepareFirstPaint(window.backingStore(), window.size());
  ShowFirstFrameWhenExposed(window.windowHandle());
}

int TQtApplication::Run() { return QApplication::exec(); }

void TQtApplication::Quit(int status) { QCoreApplication::exit(status); }

void TQtApplication::ShowFatalError(const std::string& title, const std::string& message) {
  if (WindowSystem().ShowsMessageBoxes())
    QMessageBox::critical(nullptr, QString::fromStdString(title), QString::fromStdString(message));
}

namespace {

// The C library raises its threshold for mapping large blocks each time one such block is freed,
// so after the pictures' packed bytes and the unpacker's windows come and go, later blocks of a
// few hundred kilobytes would stay in the heap, which never shrinks past a block still in use.
// A fixed threshold gives every large block back to the system when it is freed.
void FixLargeBlockThreshold() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

} // namespace

std::unique_ptr<TApplicationBackend> StartApplication(int& argc, char** argv, const char* appId,
                                                      std::function<void(std::exception_ptr)> unhandled) {
  FixLargeBlockThreshold();
  return std::make_unique<TQtApplication>(argc, argv, appId, std::move(unhandled));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/StartUpMessages.h"

#include "qt/MemoryGuard.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The toolkit's start, from the moment it is created until its event loop first runs: its
// messages are held back, and a fatal one ends the program with its own line.
struct StartUp {
  struct Message {
    QtMsgType type;
    QByteArray category;
    QString text;
  };
  std::mutex mutex;
  bool holding = false;
  bool over = false;
  TDisplayEnvironment environment;
  std::vector<Message> held;
  QtMessageHandler previous = nullptr;
};

// Ends the program at once, from inside the toolkit's start, where nothing may run after.
[[noreturn]] void EndWith(const std::string& line) {
  WriteErrorLine(line.c_str());
  _exit(1);
}

StartUp& TheStartUp() {
  // Never destroyed: a thread of the toolkit's may still log while the program exits.
  static StartUp* startUp = new StartUp;
  return *startUp;
}

std::vector<std::string> HeldTexts(const StartUp& startUp) {
  std::vector<std::string> texts;
  for (const StartUp::Message& message : startUp.held)
    if (message.type != QtDebugMsg) texts.push_back(message.text.toStdString());
  return texts;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartUp& startUp = TheStartUp();
  std::unique_lock lock(startUp.mutex);
  if (type == QtFatalMsg) EndWith(PlatformProblem(startUp.environment, text.toStdString(), HeldTexts(startUp)));
  if (startUp.holding) {
    startUp.held.push_back({type, QByteArray(context.category ? context.category : "default"), text});
    return;
  }
  lock.unlock();
  // A thread's message that came after the held ones were given back goes on in the same way.
  qt_message_output(type, context, text);
}

void EndStartUp() {
  StartUp& startUp = TheStartUp();
  std::vector<StartUp::Message> held;
  {
    const std::lock_guard lock(startUp.mutex);
    if (!startUp.holding) return;
    startUp.holding = false;
    startUp.over = true;
    held = std::move(startUp.held);
    startUp.held.clear();
    qInstallMessageHandler(startUp.previous);
  }
  for (const StartUp::Message& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
}

// Runs while the toolkit's application is created, once its platform plugin has started.
void CheckToolkitStart() {
  StartUp& startUp = TheStartUp();
  if (!startUp.holding) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::unique_lock lock(startUp.mutex);
    EndWith(PlatformProblem(startUp.environment, "it finds no screen here", {}));
  }
  const QSize size = screen->geometry().size();
  if (const std::string problem =
          ScreenProblem(startUp.environment, size.width(), size.height(), screen->devicePixelRatio());
      !problem.empty())
    EndWith(problem);
  QTimer::singleShot(0, QCoreApplication::instance(), EndStartUp);
}

} // namespace

bool ToolkitStartOver() { return TheStartUp().over; }

void HoldToolkitMessages(const TDisplayEnvironment& environment) {
  StartUp& startUp = TheStartUp();
  {
    const std::lock_guard lock(startUp.mutex);
    startUp.environment = environment;
    startUp.holding = true;
  }
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  {
    const std::lock_guard lock(startUp.mutex);
    startUp.previous = previous;
  }
  qAddPreRoutine(CheckToolkitStart);
}

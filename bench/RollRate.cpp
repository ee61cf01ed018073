// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how many faces a roll shows: the dice timer asks for 1 ms, and the real rate is
// whatever the platform's timers give. Run: build/bench/roll_rate
#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "splash/Unit2.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form2);
  Application->CreateForm(Form1);
  Application->CreateForm(Form3);
  Form1->Show();

  int ticks = 0;
  const TNotifyEvent roll = Form1->Timer1->OnTimer;
  Form1->Timer1->OnTimer = [&](TObject* sender) {
    ++ticks;
    roll(sender);
  };
  for (int run = 0; run < 3; ++run) {
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    Form1->SpeedButton1Click(Form1->SpeedButton1);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!Form1->Timer2->Enabled()) loop.quit();
    });
    poll.start(1);
    loop.exec();
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("roll %d: %d ticks in %.3f s, %.0f ticks per second\n", run + 1, ticks, seconds, ticks / seconds);
  }
  return 0;
}

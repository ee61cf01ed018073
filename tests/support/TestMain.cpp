// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry point of the unit and widget test programs: a single application object,
// offscreen, with error boxes off, and two guards that keep one faulty test from hiding the
// others.

#include "application/TApplication.h"
#include "forms/TForm.h"
#include "qt/FirstFrame.h"
#include "qt/QtWindow.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Ends the process when a test runs longer than its limit, naming the test, so that a hang
// fails at once instead of stalling every test after it until the runner gives up.
class TestTimeout : public testing::EmptyTestEventListener {
public:
  explicit TestTimeout(std::chrono::seconds limit) : watch_(std::make_shared<Watch>()) {
    watch_->limit = limit;
    // The watching thread shares the state, so it outlives this listener.
    std::thread([watch = watch_] { watch->Run(); }).detach();
  }

  void OnTestStart(const testing::TestInfo& test) override {
    std::lock_guard lock(watch_->mutex);
    watch_->name = std::string(test.test_suite_name()) + "." + test.name();
    watch_->deadline = std::chrono::steady_clock::now() + watch_->limit;
    watch_->armed = true;
    watch_->wake.notify_all();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard lock(watch_->mutex);
    watch_->armed = false;
    watch_->wake.notify_all();
  }

private:
  struct Watch {
    std::chrono::seconds limit{};
    std::mutex mutex;
    std::condition_variable wake;
    std::string name;
    std::chrono::steady_clock::time_point deadline;
    bool armed = false;

    void Run() {
      std::unique_lock lock(mutex);
      for (;;) {
        if (!armed) {
          wake.wait(lock);
        } else if (wake.wait_until(lock, deadline) == std::cv_status::timeout && armed &&
                   std::chrono::steady_clock::now() >= deadline) {
          std::fprintf(stderr, "[  TIMEOUT ] %s did not finish within %lld s\n", name.c_str(),
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::_Exit(1);
        }
      }
    }
  };

  std::shared_ptr<Watch> watch_;
};

// A failed assertion inside a modal run returns from the code that was to close the window,
// which would leave the run open for good: end every modal run and dialog at once instead.
class EndModalRunsOnFailure : public testing::EmptyTestEventListener {
public:
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.fatally_failed()) return;
    if (Application)
      for (TComponent* c : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(c); form && form->Modal()) form->Close();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isModal() && w->isVisible() && !dynamic_cast<TQtWindow*>(w)) w->close();
  }
};

} // namespace

// Most test programs need no display; the ones that test against a real X server say so.
#ifndef TABULA_TEST_PLATFORM
#define TABULA_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", TABULA_TEST_PLATFORM);
  qputenv("QT_SCALE_FACTOR", "1");
  TApplication application(argc, argv);
  // The tests build their windows outside the program's start-up, complete at once.
  FirstFrameShown();
  Application->Initialize();
  Application->SetShowErrors(false);
  testing::InitGoogleTest(&argc, argv);
  auto& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new TestTimeout(std::chrono::seconds(60)));
  listeners.Append(new EndModalRunsOnFailure);
  return RUN_ALL_TESTS();
}

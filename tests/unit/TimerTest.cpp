// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "Polling.h"

#include "components/TTimer.h"

#include <gtest/gtest.h>

namespace {

// Checks when a TTimer runs, what restarts its interval and how it behaves when its handler
// throws. CountingTimer joins a timer to a count of its ticks, and the tests let the event loop
// run through WaitFor before they read the count, Running or RemainingTime. Ticks arrive only
// while the loop runs, so the count stands still between waits.
struct CountingTimer {
  TTimer timer{nullptr};
  int ticks = 0;
  explicit CountingTimer(int interval, bool enabled) {
    timer.SetEnabled(enabled);
    timer.SetInterval(interval);
    // Set last: a timer without a handler does not run, so it starts here with its interval
    // already in place. The handler keeps this, so the object must not be copied or moved.
    timer.SetOnTimer([this](TObject*) { ++ticks; });
  }
};

} // namespace

TEST(Timer, RunsOnlyWhenEnabledWithAnIntervalAndAHandler) {
  TTimer timer(nullptr);
  EXPECT_FALSE(timer.Running()) << "no handler yet";
  timer.SetOnTimer([](TObject*) {});
  // Nothing but the handler was set, so a new timer is already enabled with an interval other than
  // 0.
  EXPECT_TRUE(timer.Running());
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running()) << "interval 0";
  timer.SetInterval(10);
  EXPECT_TRUE(timer.Running());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartItsInterval) {
  CountingTimer t(400, true);
  ASSERT_TRUE(WaitFor([&] { return t.timer.RemainingTime() < 250; }));
  // A restart would put the remaining time back near 400, above the limit checked next.
  t.timer.SetEnabled(true);
  EXPECT_LT(t.timer.RemainingTime(), 250);
}

TEST(Timer, EnablingAStoppedTimerStartsAFreshInterval) {
  CountingTimer t(400, true);
  ASSERT_TRUE(WaitFor([&] { return t.timer.RemainingTime() < 250; }));
  t.timer.SetEnabled(false);
  EXPECT_EQ(t.timer.RemainingTime(), -1);
  t.timer.SetEnabled(true);
  // Resuming the old interval would leave less than 250; only a fresh 400 passes 300.
  EXPECT_GT(t.timer.RemainingTime(), 300);
}

TEST(Timer, TicksRepeatedlyUntilSwitchedOff) {
  CountingTimer t(5, true);
  ASSERT_TRUE(WaitFor([&] { return t.ticks >= 3; }));
  t.timer.SetEnabled(false);
  const int seen = t.ticks;
  QCoreApplication::processEvents();
  // Ten intervals of 5 ms, long enough for a timer still running to show itself.
  WaitFor([] { return false; }, 50);
  EXPECT_EQ(t.ticks, seen);
}

TEST(Timer, AnExceptionInTheHandlerIsCaughtAndTheTimerGoesOn) {
  CountingTimer t(5, true);
  t.timer.SetOnTimer([&](TObject*) {
    ++t.ticks;
    throw std::runtime_error("tick failed");
  });
  // The second tick can only come if the timer outlived the first exception.
  ASSERT_TRUE(WaitFor([&] { return t.ticks >= 2; }));
  EXPECT_EQ(Application->LastErrorMessage(), "tick failed");
  EXPECT_TRUE(t.timer.Running());
}

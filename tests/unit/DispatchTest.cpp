// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestApplication.h"

#include "core/Dispatch.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the copies of a handler's closure that are alive.
int liveClosures = 0;
// The user-written copy constructor suppresses the implicit move, so moving a closure counts as a
// copy too and the count stays balanced.
struct ClosureCounter {
  ClosureCounter() { ++liveClosures; }
  ClosureCounter(const ClosureCounter&) { ++liveClosures; }
  ~ClosureCounter() { --liveClosures; }
};

// Installs itself for its own lifetime and puts back the hook it found, so nested hooks must end
// in reverse order of creation.
class RecordingHook : public TDispatchHook {
public:
  RecordingHook() : previous_(DispatchHook()) { SetDispatchHook(this); }
  ~RecordingHook() override { SetDispatchHook(previous_); }

  // Counts the call before running it, so a handler that throws is counted too. Being noexcept, it
  // ends the program if a handler throws something not derived from std::exception.
  void Dispatch(TDispatchCall call) noexcept override {
    ++calls;
    try {
      call();
    } catch (const std::exception& e) {
      caught = e.what();
    }
  }

  int calls = 0;
  std::string caught;

private:
  TDispatchHook* previous_;
};

} // namespace

TEST(Dispatch, AHandlerThatReplacesItsOwnEventRunsToItsEndWithItsClosureAlive) {
  // Static storage lets both lambdas use these without capturing them, so the counter is all the
  // first closure holds.
  static TNotifyEvent event;
  static int closuresAfterReplacing = -1;
  static int secondRuns = 0;
  event = [counter = ClosureCounter()](TObject*) {
    // This assignment destroys the closure stored in the event while that closure's code is
    // running. A count still above zero on the next line proves the call runs on a copy of its
    // own.
    event = [](TObject*) { ++secondRuns; };
    closuresAfterReplacing = liveClosures;
  };
  CallHandler(event, nullptr);
  EXPECT_GT(closuresAfterReplacing, 0) << "the running handler was destroyed under itself";
  // The call's copy is gone by now, and the replacement handler carries no counter.
  EXPECT_EQ(liveClosures, 0);
  CallHandler(event, nullptr);
  EXPECT_EQ(secondRuns, 1);
}

TEST(Dispatch, EveryBoundHandlerRunsThroughTheHookWithItsArguments) {
  RecordingHook hook;
  int x = 0, y = 0;
  TMouseButton button = mbLeft;
  TMouseEvent handler = [&](TObject*, TMouseButton b, TShiftState, int px, int py) {
    button = b;
    x = px;
    y = py;
  };
  CallHandler(handler, nullptr, mbRight, ssShift, 12, -3);
  EXPECT_EQ(hook.calls, 1);
  EXPECT_EQ(button, mbRight);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, -3);
  CallHandler(TNotifyEvent(), nullptr);
  EXPECT_EQ(hook.calls, 1) << "an unbound event calls nothing";
}

TEST(Dispatch, TheHookCatchesWhatAHandlerThrowsAndWithoutOneTheCallerGetsIt) {
  const TNotifyEvent failing = [](TObject*) { throw std::runtime_error("handler failed"); };
  {
    RecordingHook hook;
    CallHandler(failing, nullptr);
    EXPECT_EQ(hook.caught, "handler failed");
  }
  // The hook in place before the test must go back, since later tests in this process share it.
  TDispatchHook* installed = DispatchHook();
  SetDispatchHook(nullptr);
  EXPECT_THROW(CallHandler(failing, nullptr), std::runtime_error);
  SetDispatchHook(installed);
}

TEST(Dispatch, TheApplicationObjectInstallsItselfAsTheHook) {
  TApplication& app = TestApplication();
  EXPECT_EQ(DispatchHook(), &app);
  const TNotifyEvent failing = [](TObject*) { throw std::runtime_error("caught by the application"); };
  CallHandler(failing, nullptr);
  EXPECT_EQ(app.LastErrorMessage(), "caught by the application");
}

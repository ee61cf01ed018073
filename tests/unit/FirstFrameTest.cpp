// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/FirstFrame.h"

#include "Polling.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace {

// Holds work back as the application does at start-up; whatever a test leaves held runs at its end.
class FirstFrame : public ::testing::Test {
protected:
  void SetUp() override { HoldWorkUntilFirstFrame(); }
  void TearDown() override { FirstFrameShown(); }
};

} // namespace

TEST_F(FirstFrame, HeldWorkRunsInOrderOnceTheMainWindowIsExposed) {
  QWidget main;
  main.winId();
  std::string done;
  DeferUntilFirstFrame([&] {
    done += "a";
    // Work deferred while the held work runs is not held again: it runs at once.
    DeferUntilFirstFrame([&] { done += "c"; });
  });
  DeferUntilFirstFrame([&] { done += "b"; });
  ShowFirstFrameWhenExposed(main.windowHandle());
  EXPECT_EQ(done, "");
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  ASSERT_TRUE(WaitFor([&] { return !HoldingWorkUntilFirstFrame(); }, kFirstFrameDeadlineMs / 2));
  EXPECT_EQ(done, "acb");
  DeferUntilFirstFrame([&] { done += "d"; });
  EXPECT_EQ(done, "acbd");
}

TEST_F(FirstFrame, HeldWorkRunsAfterTheDeadlineWhenTheMainWindowIsNeverExposed) {
  QWidget main;
  main.winId();
  bool done = false;
  DeferUntilFirstFrame([&] { done = true; });
  ShowFirstFrameWhenExposed(main.windowHandle());
  EXPECT_TRUE(WaitFor([&] { return done; }, 4 * kFirstFrameDeadlineMs));
  EXPECT_FALSE(main.windowHandle()->isExposed());
}

TEST_F(FirstFrame, AMainWindowDestroyedBeforeItsFrameLeavesNothingHeld) {
  bool done = false;
  DeferUntilFirstFrame([&] { done = true; });
  {
    QWidget main;
    main.winId();
    ShowFirstFrameWhenExposed(main.windowHandle());
  }
  // The watch went with the window, so the work must not wait for a frame that cannot come.
  EXPECT_TRUE(WaitFor([&] { return done; }, 4 * kFirstFrameDeadlineMs));
}

TEST_F(FirstFrame, WithoutAMainWindowHeldWorkRunsAtOnce) {
  bool done = false;
  DeferUntilFirstFrame([&] { done = true; });
  ShowFirstFrameWhenExposed(nullptr);
  EXPECT_TRUE(done);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Backend.h"

#include <gtest/gtest.h>

namespace {

TEST(Timers, TicksComeFromTheLoopAndStopWhenAsked) {
  Win32Backend backend;
  int fast = 0, slow = 0;
  backend::TimerId fastTimer = 0;
  fastTimer = backend.StartTimer(std::chrono::milliseconds(1), [&] {
    if (++fast == 3) backend.StopTimer(fastTimer);
  });
  backend.StartTimer(std::chrono::milliseconds(100), [&] {
    ++slow;
    backend.Quit(7);
  });
  EXPECT_EQ(backend.Run(), 7);
  EXPECT_EQ(fast, 3);
  EXPECT_EQ(slow, 1);
}

TEST(Loop, AModalLoopRunsTimersAndPostedWorkUntilDone) {
  Win32Backend backend;
  std::vector<int> order;
  bool done = false;
  backend.Post([&] { order.push_back(1); });
  backend.Post([&] { order.push_back(2); });
  backend.StartTimer(std::chrono::milliseconds(20), [&] {
    order.push_back(3);
    done = true;
  });
  backend.RunModal([&] { return done; });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The state is the device's, not the queue's: it changes with the input sent, before any
// message about it has been read.
TEST(Pointer, TheLeftButtonsStateIsReadWhenAsked) {
  Win32Backend backend;
  EXPECT_FALSE(backend.LeftButtonDown());
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  EXPECT_TRUE(backend.LeftButtonDown());
  input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  EXPECT_FALSE(backend.LeftButtonDown());
}

TEST(Monitors, ThePrimaryMonitorIsTheScreen) {
  Win32Backend backend;
  const auto monitors = backend.Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_EQ(monitors[0].bounds.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(monitors[0].scale, 1.0);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <cwchar>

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

// The message boxes of this thread on the screen.
struct Boxes {
  HWND last = nullptr;
  int count = 0;
};

BOOL CALLBACK CountBoxes(HWND hwnd, LPARAM param) {
  wchar_t type[16] = {};
  GetClassNameW(hwnd, type, 16);
  if (std::wcscmp(type, L"#32770") == 0 && IsWindowVisible(hwnd)) {
    auto* boxes = reinterpret_cast<Boxes*>(param);
    boxes->last = hwnd;
    ++boxes->count;
  }
  return TRUE;
}

Boxes OpenBoxes() {
  Boxes boxes;
  EnumThreadWindows(GetCurrentThreadId(), CountBoxes, reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

// Errors that come while the box is up are counted, not shown in boxes of their own; once it
// is closed, the next error opens a new one. The timers run on while a box is open.
TEST(Errors, OneBoxAtATime) {
  Win32Backend backend;
  std::vector<int> seen;
  int step = 0;
  backend::TimerId timer = backend.StartTimer(std::chrono::milliseconds(30), [&] {
    const Boxes boxes = OpenBoxes();
    if (!boxes.last) return;
    seen.push_back(boxes.count);
    if (++step == 1) {
      backend.ShowError("second");
      backend.ShowError("third");
      EXPECT_EQ(backend.ErrorsWhileOpen(), 2);
      return;
    }
    PostMessageW(boxes.last, WM_COMMAND, IDOK, 0);
    if (step == 2) backend.Post([&] { backend.ShowError("after"); });
  });
  backend.ShowError("first");
  bool done = false;
  backend.StartTimer(std::chrono::milliseconds(1000), [&] { done = step >= 3 && !OpenBoxes().last; });
  backend.RunModal([&] { return done; });
  backend.StopTimer(timer);
  // The first box, seen twice, then the one opened after it closed.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 1);
  EXPECT_EQ(step, 3);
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

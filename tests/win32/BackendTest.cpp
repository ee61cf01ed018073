// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Backend.h"
#include "win32/Win32MessageBox.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Two timers share one loop: the fast one stops itself on its third tick, the slow one ends the
// loop.
TEST(Timers, TicksComeFromTheLoopAndStopWhenAsked) {
  Win32Backend backend;
  int fast = 0, slow = 0;
  // The callback refers to the variable being initialised here, which works because no tick can
  // come before Start().
  std::unique_ptr<TNativeTimer> fastTimer = backend.NewTimer([&] {
    if (++fast == 3) fastTimer->Stop();
  });
  const auto slowTimer = backend.NewTimer([&] {
    ++slow;
    backend.Quit(7);
  });
  EXPECT_FALSE(fastTimer->Active());
  // A timer that is not running reports -1, which keeps it apart from one that is due now, at 0.
  EXPECT_EQ(fastTimer->RemainingMs(), -1);
  fastTimer->Start(1);
  // 150 ms leaves the 1 ms timer time for many more ticks than three, so a count of exactly 3
  // proves that Stop() held.
  slowTimer->Start(150);
  EXPECT_TRUE(slowTimer->Active());
  EXPECT_GT(slowTimer->RemainingMs(), 0);
  EXPECT_LE(slowTimer->RemainingMs(), 150);
  // Run() returns the code given to Quit().
  EXPECT_EQ(backend.Run(), 7);
  EXPECT_EQ(fast, 3);
  EXPECT_FALSE(fastTimer->Active());
  EXPECT_EQ(slow, 1);
}

// A timer may be destroyed by its own tick, as a form freed from its timer's handler does.
TEST(Timers, ATickMayDestroyItsTimer) {
  Win32Backend backend;
  int ticks = 0;
  std::unique_ptr<TNativeTimer> timer = backend.NewTimer([&] {
    ++ticks;
    // The reset comes last because the callback may go with its timer; nothing captured is used
    // after it.
    timer.reset();
  });
  timer->Start(10);
  const auto end = backend.NewTimer([&] { backend.Quit(0); });
  // In 120 ms a 10 ms timer could tick about a dozen times, so a single tick shows that the
  // destroyed one went quiet.
  end->Start(120);
  backend.Run();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}

// Posted calls run in the order they were posted, and one posted from inside another still runs,
// all before the 30 ms timer appends 4 and sets the flag that ends the loop.
TEST(Loop, AModalLoopRunsTimersAndPostedCallsUntilDone) {
  Win32Backend backend;
  std::vector<int> order;
  bool done = false;
  backend.Post([&] { order.push_back(1); });
  backend.Post([&] {
    order.push_back(2);
    backend.Post([&] { order.push_back(3); });
  });
  const auto timer = backend.NewTimer([&] {
    order.push_back(4);
    done = true;
  });
  timer->Start(30);
  backend.RunModal([&] { return done; });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// The state is the device's, not the queue's: it changes with the input sent, before any
// message about it has been read.
TEST(Pointer, TheLeftButtonsStateIsReadWhenAsked) {
  Win32Backend backend;
  EXPECT_FALSE(backend.LeftButtonDown());
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  // SendInput returns the number of events it inserted, so 1 means the press went in.
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  EXPECT_TRUE(backend.LeftButtonDown());
  // The button is let up again because its state is the system's and would stay down for later
  // tests.
  input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  EXPECT_FALSE(backend.LeftButtonDown());
}

// Finds the visible error box among this thread's top-level windows, or returns null. The callback
// hands its find back through `param` and returns FALSE to end the enumeration at the first match.
HWND OpenBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) {
        wchar_t type[32] = {};
        GetClassNameW(hwnd, type, 32);
        if (std::wcscmp(type, TWin32MessageBox::kClassName) != 0 || !IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The texts of the box's children, in order: the icon's (empty), the message, the detail, OK.
std::vector<std::wstring> BoxTexts(HWND box) {
  std::vector<std::wstring> texts;
  // Walks the children from the top of the z-order down; the tests rely on that order, as where
  // the detail is index 2.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    texts.push_back(text);
  }
  return texts;
}

TEST(ErrorBox, ShowsItsTextsAndGrowsWithItsDetail) {
  Win32Backend backend;
  bool closed = false;
  auto box = backend.ShowError("Tabula", "Деление на ноль", "", [&] { closed = true; });
  HWND hwnd = OpenBox();
  ASSERT_NE(hwnd, nullptr);
  wchar_t title[32] = {};
  GetWindowTextW(hwnd, title, 32);
  EXPECT_STREQ(title, L"Tabula");
  // The escapes spell the same Russian message that was passed as narrow text, so this also checks
  // its conversion to wide text. The empty detail still has its child.
  EXPECT_EQ(BoxTexts(hwnd), (std::vector<std::wstring>{L"",
                                                       L"\u0414\u0435\u043B\u0435\u043D\u0438\u0435 \u043D\u0430 "
                                                       L"\u043D\u043E\u043B\u044C",
                                                       L"", L"OK"}));
  // Taken before the detail is set, so that the two heights can be compared.
  RECT before{}, after{};
  GetWindowRect(hwnd, &before);
  box->SetDetail("2 more errors came while this box was open.");
  GetWindowRect(hwnd, &after);
  EXPECT_EQ(BoxTexts(hwnd)[2], L"2 more errors came while this box was open.");
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  // Still centred on the screen's work area.
  EXPECT_NEAR((after.left + after.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_FALSE(closed);
}

// Enter on the box closes it, through the loop that runs: the box has no loop of its own, so
// timers tick while it is open, and the other windows take input again once it is closed.
TEST(ErrorBox, BlocksTheOtherWindowsUntilClosedWhileTheTimersGoOn) {
  Win32Backend backend;
  HWND other = CreateWindowExW(0, L"STATIC", L"board", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  int closed = 0, ticks = 0;
  // The close handler destroys the box that is calling it, so the box must bear being freed from
  // its own report.
  std::unique_ptr<TNativeMessageBox> box = backend.ShowError("Tabula", "boom", "", [&] {
    ++closed;
    box.reset();
  });
  // The other window is disabled as soon as the box shows, before any loop has run.
  EXPECT_FALSE(IsWindowEnabled(other));
  const auto timer = backend.NewTimer([&] {
    // Enter goes to whichever window has the focus, so the box must have taken it; the keys are
    // posted, not sent, so that the loop delivers them.
    if (++ticks == 3) {
      HWND focused = GetFocus();
      PostMessageW(focused, WM_KEYDOWN, VK_RETURN, 0);
      PostMessageW(focused, WM_KEYUP, VK_RETURN, 0);
    }
  });
  timer->Start(20);
  // The tick limit ends the run after about 2 s (100 ticks of 20 ms) if the box never closes, so
  // the test fails instead of hanging.
  backend.RunModal([&] { return closed > 0 || ticks > 100; });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(box, nullptr);
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(other));
  DestroyWindow(other);
}

// Destroying the box from outside takes its window away but does not call the close handler, which
// is for a close by the user.
TEST(ErrorBox, DestroyedItClosesWithoutReporting) {
  Win32Backend backend;
  bool closed = false;
  auto box = backend.ShowError("Tabula", "boom", "detail", [&] { closed = true; });
  ASSERT_NE(OpenBox(), nullptr);
  box.reset();
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_FALSE(closed);
}

TEST(Monitors, ThePrimaryMonitorIsTheScreen) {
  Win32Backend backend;
  const auto monitors = backend.Monitors();
  // Holds only on a machine with a single monitor at a scale of 1.
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_EQ(monitors[0].bounds.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(monitors[0].scale, 1.0);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Window.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the window's owner and counts the calls a test reads back. Each test declares it
// before its window, so it is destroyed after the window that refers to it.
class Client : public TWindowClient {
public:
  void Paint(TCanvas&, const TRect&) override { ++paints; }
  void Mouse(const TNativeMouseEvent&) override {}
  void CloseRequested() override { ++closes; }
  void ScaleChanged(double) override {}
  int paints = 0;
  int closes = 0;
};

TEST(Window, FullScreenTopmostCoversThePrimaryMonitor) {
  Client client;
  Win32Window window(client);
  window.FullScreenTopmost();
  window.Show();
  const TRect frame = window.Frame();
  // The primary monitor's top-left corner is the origin of screen coordinates, and SM_CXSCREEN and
  // SM_CYSCREEN measure that monitor alone.
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(frame.Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(window.Visible());
  window.Hide();
  EXPECT_FALSE(window.Visible());
}

TEST(Window, PlacedWithoutAPointIsCentredOnTheScreen) {
  Client client;
  Win32Window window(client);
  window.Place({383, 252}, std::nullopt);
  const TRect frame = window.Frame();
  EXPECT_EQ(frame.Width(), 383);
  EXPECT_EQ(frame.Height(), 252);
  // Integer division drops the odd half pixel: on a 1920x1080 screen the corner is at 768,414.
  EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 383) / 2);
  EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 252) / 2);
  window.Place({383, 252}, TPoint{219, 106});
  EXPECT_EQ(window.Frame().left, 219);
  EXPECT_EQ(window.Frame().top, 106);
}

TEST(Window, CloseAsksTheClient) {
  Client client;
  Win32Window window(client);
  // SendMessageW returns only once the window has handled the message, so the count can be read
  // without running a loop.
  SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(client.closes, 1);
  // Windows' default answer to WM_CLOSE destroys the window; a handle still valid shows the
  // decision is left to the client.
  EXPECT_TRUE(IsWindow(window.Handle()));
}

TEST(Window, TheTaskBarRoleIsTheWindowsStyle) {
  Client client;
  Win32Window window(client);
  window.SetTaskBarRole(TTaskBarRole::None);
  LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(style & WS_EX_APPWINDOW);
  window.SetTaskBarRole(TTaskBarRole::Entry);
  // The earlier value is only a snapshot, so the style is read again after the role changes.
  style = GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE);
  EXPECT_FALSE(style & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(style & WS_EX_APPWINDOW);
  window.SetTitle("Об Игре");
  wchar_t title[32] = {};
  GetWindowTextW(window.Handle(), title, 32);
  EXPECT_STREQ(title, L"\u041E\u0431 \u0418\u0433\u0440\u0435");
}

} // namespace

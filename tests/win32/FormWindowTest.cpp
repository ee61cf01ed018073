// SPDX-License-Identifier: GPL-3.0-or-later
// A form's window on the Win32 backend: where it lands, its shape, the surface its controls lie
// on, the modal run and the task bar, as the forms use them.
#include "win32/Resources.h"
#include "win32/Win32Backend.h"
#include "win32/Win32FormWindow.h"

#include "BareForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Gives each test a backend and one bare form, and makes windows for them on demand. The windows
// are locals of the tests, so they are gone before the form and the backend they refer to.
class FormWindow : public testing::Test {
protected:
  // Every window made here has the same form as its client, so `closes_` counts the closes of them
  // all.
  std::unique_ptr<TWin32FormWindow> Make() { return std::make_unique<TWin32FormWindow>(backend_, form_, form_); }
  static HWND Handle(TWin32FormWindow& window) { return window.Native().Handle(); }
  static TRect Frame(TWin32FormWindow& window) { return window.Native().Frame(); }
  static bool InTaskBar(TWin32FormWindow& window) {
    // WS_EX_APPWINDOW is the style that puts a visible top-level window in the task bar, so it is
    // read in place of the bar itself.
    return GetWindowLongPtrW(Handle(window), GWL_EXSTYLE) & WS_EX_APPWINDOW;
  }

  // Declared first and so destroyed last, after the form.
  Win32Backend backend_;
  int closes_ = 0;
  BareForm form_{[this] { ++closes_; }};
};

// The card's outline, as its definition stores it.
std::vector<TRect> CardRects() {
  const std::string_view bytes = *ResourceBytes("card@2x.mask2");
  DWORD count = 0;
  // The count lies at byte 12 and the rectangles start at byte 36, 16 bytes each, so two of them
  // end at byte 68. Copying avoids any need for the bytes to be aligned.
  std::memcpy(&count, bytes.data() + 12, sizeof count);
  std::vector<RECT> rects(count);
  std::memcpy(rects.data(), bytes.data() + 36, count * sizeof(RECT));
  std::vector<TRect> out;
  for (const RECT& r : rects) out.push_back({r.left, r.top, r.right, r.bottom});
  return out;
}

// The placement counts on the first show only, and full screen overrides it: the third case is
// given the designed rectangle, yet covers the screen.
TEST_F(FormWindow, LandsWhereItsPlacementSaysOnItsFirstShowOnly) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    TWindowPlacement placement;
    bool fullScreen;
    TRect expected;
  } cases[] = {
      {TWindowPlacement::Designed, false, TRect::FromSize(219, 106, 383, 252)},
      {TWindowPlacement::ScreenCentre, false, TRect::FromSize((screenW - 383) / 2, (screenH - 252) / 2, 383, 252)},
      {TWindowPlacement::Designed, true, TRect::FromSize(0, 0, screenW, screenH)},
  };
  for (const Case& c : cases) {
    // Names the failing case as one number: the placement in the tens, full screen in the units.
    SCOPED_TRACE(int(c.placement) * 10 + c.fullScreen);
    auto window = Make();
    window->SetPlacement(c.placement, TRect::FromSize(219, 106, 383, 252));
    window->SetFullScreen(c.fullScreen);
    window->Show(nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(Frame(*window), c.expected);
    EXPECT_EQ(window->ClientSize().width, c.expected.Width());
    EXPECT_TRUE(GetWindowLongPtrW(Handle(*window), GWL_EXSTYLE) & WS_EX_TOPMOST);
    if (c.fullScreen) continue;
    // Shown again, a window that was moved stays where it was left.
    window->Native().MoveTo({40, 30});
    window->Hide();
    EXPECT_FALSE(window->Visible());
    window->Show(nullptr);
    // The window keeps its size and the place it was moved to; placed anew, it would be back at
    // its designed or centred position.
    EXPECT_EQ(Frame(*window), TRect::FromSize(40, 30, 383, 252));
  }
}

TEST_F(FormWindow, IsShapedByTheRectanglesAndWholeWithoutThem) {
  auto window = Make();
  window->SetPlacement(TWindowPlacement::ScreenCentre, TRect::FromSize(0, 0, 383, 252));
  window->Show(nullptr);
  const std::vector<TRect> rects = CardRects();
  window->SetShape(rects, {});
  // GetWindowRgn copies into a region that already exists, so an empty one is made first.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // COMPLEXREGION means that the shape is made of more than one rectangle.
  ASSERT_EQ(GetWindowRgn(Handle(*window), shape), COMPLEXREGION);
  HRGN expected = CreateRectRgn(0, 0, 0, 0);
  // Builds the union of the rectangles to compare with. CombineRgn copies its sources, so each
  // single region can be deleted at once.
  for (const TRect& r : rects) {
    HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(expected, expected, one, RGN_OR);
    DeleteObject(one);
  }
  EXPECT_TRUE(EqualRgn(shape, expected));
  window->SetShape({}, {});
  // With no rectangles the window has no region at all, which GetWindowRgn reports as ERROR; here
  // that is the wanted answer.
  EXPECT_EQ(GetWindowRgn(Handle(*window), shape), ERROR);
  // Both regions are the test's own, as the window's was only copied, so both are freed here.
  DeleteObject(shape);
  DeleteObject(expected);
}

TEST_F(FormWindow, TheSurfaceIsAsLargeAsTheContentWhereTheWindowScrolls) {
  auto window = Make();
  window->ResizeClient({300, 200});
  window->SetContentExtent({1017, 760});
  // The scroll bars take part of the client area, not more than it: sized to what it says it
  // is, the window keeps its size.
  EXPECT_EQ(window->ClientSize(), (TSize{300, 200}));
  window->ResizeClient(window->ClientSize());
  EXPECT_EQ(window->ClientSize(), (TSize{300, 200}));
  EXPECT_EQ(window->Surface().Size(), (TSize{1017, 760}));
  window->SetAutoScroll(false);
  // Without scrolling the surface is the client area, although the content extent is still 1017 by
  // 760.
  EXPECT_EQ(window->Surface().Size(), (TSize{300, 200}));
  window->SetAutoScroll(true);
  // Content smaller than the window does not shrink the surface, which still fills the 300 by 200
  // client area.
  window->SetContentExtent({100, 100});
  EXPECT_EQ(window->Surface().Size(), (TSize{300, 200}));
}

TEST_F(FormWindow, AModalRunBlocksTheOtherWindowsWhileTimersTick) {
  auto board = Make();
  board->SetFullScreen(true);
  board->Show(nullptr);
  auto card = Make();
  card->SetPlacement(TWindowPlacement::ScreenCentre, TRect::FromSize(0, 0, 383, 252));
  // Made modal before it is shown, and shown with the board as its owner, which keeps the card
  // above the board.
  card->MakeModal();
  card->Show(board.get());
  EXPECT_EQ(GetWindow(Handle(*card), GW_OWNER), Handle(*board));
  int ticks = 0;
  bool blocked = true;
  const auto timer = backend_.NewTimer([&] {
    // Once false, `blocked` stays false, so it holds at the end only if at every tick the board
    // was disabled and the card enabled.
    blocked = blocked && !IsWindowEnabled(Handle(*board)) && IsWindowEnabled(Handle(*card));
    // The third tick ends the run from inside it, and RunModal() then returns.
    if (++ticks == 3) card->EndModal();
  });
  timer->Start(20);
  card->RunModal();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(blocked);
  // The board takes input again once the run is over, before the card is hidden.
  EXPECT_TRUE(IsWindowEnabled(Handle(*board)));
  card->Hide();
}

TEST_F(FormWindow, OneWindowAtATimeStandsInTheTaskBar) {
  auto board = Make();
  board->SetFullScreen(true);
  board->Show(nullptr);
  auto splash = Make();
  splash->SetFullScreen(true);
  splash->Show(nullptr);
  EXPECT_TRUE(InTaskBar(*splash));
  EXPECT_FALSE(InTaskBar(*board));
  // Showing the board again, now with the splash as its argument, moves the entry from the splash
  // to the board while the splash stays visible.
  board->Show(splash.get());
  EXPECT_TRUE(InTaskBar(*board));
  EXPECT_FALSE(InTaskBar(*splash));
  EXPECT_TRUE(splash->Visible());
  // The card, which the board owns, leaves the entry to the board.
  auto card = Make();
  card->MakeModal();
  card->Show(board.get());
  EXPECT_FALSE(InTaskBar(*card));
  EXPECT_TRUE(InTaskBar(*board));
}

TEST_F(FormWindow, ACloseFromTheSystemGoesToTheForm) {
  auto window = Make();
  // SendMessageW returns only when the message has been handled, so the count can be read at once.
  // The default handling of WM_CLOSE would destroy the window; here the form is told and the
  // window stays.
  SendMessageW(Handle(*window), WM_CLOSE, 0, 0);
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(IsWindow(Handle(*window)));
}

} // namespace

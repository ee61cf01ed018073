// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"
#include "qt/QtBackend.h"

#include "system/KeyState.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointingDevice>
#include <QStyleHints>
#include <gtest/gtest.h>

namespace {

// Fingers on the board window, through the toolkit's touch events, which it turns into the
// mouse for windows that take no touch of their own. The hold time is the toolkit's setting,
// made short here so that the tests need not wait the desktop's usual 0.8 s.
class Touch : public WindowsTest {
protected:
  // Waiting tests scale from this value: Rest() waits twice as long, 300 ms, so a menu due after
  // 150 ms has had time to open.
  static constexpr int kHoldMs = 150;

  void SetUp() override {
    WindowsTest::SetUp();
    // The hold time belongs to the whole application and outlives a test, so the old value is kept
    // for TearDown to put back.
    savedHold_ = QGuiApplication::styleHints()->mousePressAndHoldInterval();
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(kHoldMs);
  }
  void TearDown() override {
    // Runs before the base TearDown because Form1, through which an open menu is found, is
    // destroyed there.
    if (QMenu* menu = QtMenuOf(Form1->PopupMenu1->OpenMenu())) menu->close();
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(savedHold_);
    WindowsTest::TearDown();
  }

  static QPointingDevice* Screen() {
    // Made on first use and shared by all the tests, so every touch in the run comes from the same
    // screen.
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
  }
  static void Down(QPoint at) {
    // The temporary sequence sends its event when it is destroyed at the end of this statement, so
    // the event is out before the queue is processed.
    QTest::touchEvent(BoardWindow(), Screen()).press(0, at);
    QCoreApplication::processEvents();
  }
  static void MoveTo(QPoint to) {
    QTest::touchEvent(BoardWindow(), Screen()).move(0, to);
    QCoreApplication::processEvents();
  }
  static void Up(QPoint at) {
    QTest::touchEvent(BoardWindow(), Screen()).release(0, at);
    QCoreApplication::processEvents();
  }
  // The second finger, while the first rests at `first`: every event of a touchscreen names
  // all the fingers on it.
  enum TStep { kDown, kMove, kUp };
  static void Second(TStep step, QPoint at, QPoint first) {
    auto touch = QTest::touchEvent(BoardWindow(), Screen());
    touch.move(0, first);
    if (step == kDown) touch.press(1, at);
    if (step == kMove) touch.move(1, at);
    if (step == kUp) touch.release(1, at);
    // Unlike the one-finger helpers, the sequence has a name and would send itself only at the end
    // of the function, after processEvents; commit() sends it in time.
    touch.commit();
    QCoreApplication::processEvents();
  }
  // Waits a little longer than the hold time with the fingers where they are.
  static void Rest() { QTest::qWait(kHoldMs * 2); }
  static QMenu* Menu() { return QtMenuOf(Form1->PopupMenu1->OpenMenu()); }

private:
  int savedHold_ = 0;
};

} // namespace

TEST_F(Touch, AFingerDragsAPieceWithThePressedPointUnderItAndASecondFingerChangesNothing) {
  TImage* checker = Form1->Image2;
  const QPoint start = Pos(*checker);
  const QPoint grip = OnBoard(start.x() + 20, start.y() + 40);
  // The grip lies 20 right of and 40 below the checker's corner; a correct drag keeps that offset,
  // so the checker moves by as much as the finger.
  Down(grip);
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "a finger down counts as the left button";
  MoveTo(grip + QPoint(60, 30));
  EXPECT_EQ(Pos(*checker), start + QPoint(60, 30));
  const QPoint held = grip + QPoint(60, 30);
  Second(kDown, OnBoard(700, 650), held);
  // This moves the second finger by (20, -60 + 10) at most a little way on the board; taken for
  // the mouse, it would pull the checker away from the first finger.
  Second(kMove, OnBoard(720, 600), held);
  EXPECT_EQ(Pos(*checker), start + QPoint(60, 30)) << "a second finger moved the checker";
  Second(kUp, OnBoard(720, 600), held);
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "the second finger's lift let the button up";
  // The offset counts from the first grip, not from the last stop: the checker must end 100, 90
  // from its start, not 160, 120.
  MoveTo(grip + QPoint(100, 90));
  EXPECT_EQ(Pos(*checker), start + QPoint(100, 90));
  Up(grip + QPoint(100, 90));
  EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_EQ(Menu(), nullptr);
}

TEST_F(Touch, AFingerHeldOnTheBoardOpensTheMenuWhereARightClickDoesAndItsLiftChoosesNothing) {
  // A real right click comes first, to record where the menu opens for this point; it is closed
  // again so that the next menu found is the finger's.
  Press(OnBoard(700, 650), Qt::RightButton);
  Release(OnBoard(700, 650), Qt::RightButton);
  ASSERT_NE(Menu(), nullptr);
  const QPoint rightClickAt = Menu()->pos();
  Menu()->close();

  int chosen = 0;
  // Each of these items counts into the same total, so a choice of any of them shows up.
  for (TMenuItem* item : {Form1->N2, Form1->About1, Form1->N1}) item->OnClick = [&](TObject*) { ++chosen; };
  Down(OnBoard(700, 650));
  // Down() has already processed the events, so a menu opened by the press itself would be seen
  // here.
  EXPECT_EQ(Menu(), nullptr) << "the menu opened before the finger had rested";
  ASSERT_TRUE(WaitFor([] { return Menu() != nullptr; }, 2000)) << "no menu for a finger held on the board";
  EXPECT_EQ(Menu()->pos(), rightClickAt);
  // The finger lifts over the menu's first item.
  Up(OnBoard(712, 662));
  // A second pass after the one in Up(), for whatever handling the lift has queued.
  QCoreApplication::processEvents();
  EXPECT_NE(Menu(), nullptr) << "the lift that ended the hold closed the menu";
  EXPECT_EQ(chosen, 0) << "the lift that ended the hold chose an item";
}

TEST_F(Touch, AFingerHeldElsewhereOrMovedOrAMouseButtonHeldOpensNoMenu) {
  struct Case {
    const char* what;
    QPoint at;
  };
  const Case elsewhere[] = {{"a checker", {70, 160}},
                            {"a die", {400, 420}},
                            {"the roll button", {500, 405}},
                            {"the seconds panel", {530, 15}},
                            {"the black left of the board", {2, 300}}};
  for (const Case& c : elsewhere) {
    Down(OnBoard(c.at.x(), c.at.y()));
    // Each spot is held for the full 300 ms, so a missing menu is due to the place and not to a
    // short hold.
    Rest();
    EXPECT_EQ(Menu(), nullptr) << c.what;
    Up(OnBoard(c.at.x(), c.at.y()));
  }

  Down(OnBoard(700, 650));
  // Goes 5 pixels past the toolkit's drag distance so that the move counts as a drag and not as a
  // finger's tremble: with a distance of 10 the finger ends at x = 715.
  MoveTo(OnBoard(700 + QGuiApplication::styleHints()->startDragDistance() + 5, 650));
  Rest();
  EXPECT_EQ(Menu(), nullptr) << "a finger that moved on opened the menu";
  Up(OnBoard(720, 650));

  Press(OnBoard(700, 650));
  Rest();
  EXPECT_EQ(Menu(), nullptr) << "a held left mouse button opened the menu";
  Release(OnBoard(700, 650));
}

TEST_F(Touch, ATapChoosesAMenuItem) {
  int chosen = 0;
  Form1->N2->OnClick = [&](TObject*) { ++chosen; };
  Press(OnBoard(700, 650), Qt::RightButton);
  Release(OnBoard(700, 650), Qt::RightButton);
  QMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  // The item's rectangle is in the menu's coordinates; its centre goes through screen coordinates
  // to reach those of the menu's native window.
  const QRect item = menu->actionGeometry(menu->actions().first());
  const QPoint at = menu->mapToGlobal(item.center());
  // The menu is a window of its own; the finger touches it there.
  QWindow* window = menu->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::touchEvent(window, Screen()).press(0, window->mapFromGlobal(at));
  QTest::touchEvent(window, Screen()).release(0, window->mapFromGlobal(at));
  // The choice may arrive through the event loop, so it is waited for, up to 2 s.
  ASSERT_TRUE(WaitFor([&] { return chosen == 1; }, 2000)) << "a tap on Новый did not choose it";
  EXPECT_EQ(Menu(), nullptr);
}

TEST_F(Touch, ATapOnTheRollButtonLeavesNoHoverFrameWhereAMouseClickDoes) {
  TSpeedButton* button = Form1->SpeedButton1;
  const QPoint at = OnBoard(button->Left() + 30, button->Top() + 30);
  // The tap and the later click share one point, so only the kind of input differs: a lifted
  // finger leaves no pointer behind, a mouse's stays over the button.
  Down(at);
  Up(at);
  EXPECT_FALSE(button->Hot()) << "the finger's lift left the hover frame";
  // Shows that the tap did reach the button, so the missing frame is not just a lost tap.
  EXPECT_TRUE(Form1->Timer1->Enabled()) << "the tap did not roll the dice";
  Click(at);
  EXPECT_TRUE(button->Hot()) << "the mouse's pointer, still over the button, shows no frame";
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

#include <gtest/gtest.h>

namespace {

// Plays on the board with simulated mouse input: dragging pieces, rolling the dice and running the
// clock. A drag is a press, some moves and a release at board points, and its outcome is read from
// the controls' positions and from the globals DragAnchorX and DragAnchorY. The dice are tested in
// real time against their timers, while the clock is driven by calling its handler directly. Tests
// that move a piece bring it home again, and those that set the clock by hand start from values of
// their own.
class Play : public WindowsTest {
protected:
  // Presses at a point of the board, moves in steps to another, releases there.
  static void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, int steps = 4) {
    Press(OnBoard(from.x(), from.y()), button);
    // Multiplying before dividing makes the last step land exactly on the target: 301 pixels in 4
    // steps gives 75, 150, 225 and 301.
    for (int i = 1; i <= steps; ++i)
      Move(OnBoard(from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps));
    Release(OnBoard(to.x(), to.y()), button);
  }
  // Positions come in stacking order, so the list can be compared as a whole before and after a
  // drag.
  static QList<QPoint> Positions() {
    QList<QPoint> out;
    for (const TControl* control : Form1->Layer().Controls()) out << Pos(*control);
    return out;
  }
};

} // namespace

TEST_F(Play, ADraggedCheckerKeepsThePressedPointUnderTheCursor) {
  TImage* checker = Form1->Image11; // 48,82, 64 x 62, its bottom edge clear of Image2
  const QPoint start = Pos(*checker);
  // Near the bottom edge, so an anchor that kept only one coordinate would show.
  const QPoint grip = start + QPoint(10, 58);
  // The grip (58, 140) goes to (359, 313). Less the anchor (10, 58), that puts the checker at
  // (349, 255), which is its start plus the whole movement.
  Drag(grip, grip + QPoint(301, 173));
  EXPECT_EQ(Pos(*checker), start + QPoint(301, 173));
  EXPECT_EQ(DragAnchorX, 10);
  EXPECT_EQ(DragAnchorY, 58);
  Drag(Pos(*checker) + QPoint(10, 58), start + QPoint(10, 58));
  EXPECT_EQ(Pos(*checker), start);
}

TEST_F(Play, APieceCanLeaveTheBoardAndTheWindow) {
  TImage* checker = Form1->Image11; // 48,82
  const QPoint start = Pos(*checker);
  // The checker ends at (-22, -18) with the pointer at (-2, 2), left of the window, so the moves
  // must still arrive when the pointer is outside.
  Drag(start + QPoint(20, 20), start + QPoint(20, 20) + QPoint(-70, -100));
  EXPECT_EQ(Pos(*checker), start + QPoint(-70, -100));
  // Part of the checker is now out of reach; the grip (50, 30) is at (28, 12), which is still on
  // the board.
  Drag(Pos(*checker) + QPoint(50, 30), start + QPoint(50, 30));
  EXPECT_EQ(Pos(*checker), start);
}

TEST_F(Play, TheRightButtonAndNonPiecesMoveNothing) {
  const QList<QPoint> before = Positions();
  struct Case {
    const char* what;
    QPoint from;
    Qt::MouseButton button;
  };
  const Case cases[] = {
      {"right-button drag of a checker", QPoint(70, 160), Qt::RightButton},
      {"right-button drag of a die", QPoint(400, 420), Qt::RightButton},
      {"drag on the board picture", QPoint(700, 650), Qt::LeftButton},
      {"drag on the seconds panel", QPoint(530, 15), Qt::LeftButton},
      {"drag on the minutes panel", QPoint(490, 15), Qt::LeftButton},
      {"drag on the roll button", QPoint(500, 405), Qt::LeftButton},
  };
  for (const Case& c : cases) {
    // A value that no press here could set, so an anchor written by mistake is noticed.
    DragAnchorX = -1000;
    DragAnchorY = -1000;
    Drag(c.from, c.from + QPoint(120, 90), c.button);
    QCoreApplication::processEvents();
    EXPECT_EQ(Positions(), before) << c.what;
    // Left presses here land on things that are not pieces and must not touch the anchor. The
    // right-button cases press on pieces, where the anchor is set even though nothing moves.
    if (c.button == Qt::LeftButton) {
      EXPECT_EQ(QPoint(DragAnchorX, DragAnchorY), QPoint(-1000, -1000)) << c.what;
    }
  }
  // Stops any roll that the drag on the button may have begun, so that no timer goes on into the
  // next test.
  Form1->Timer1->SetEnabled(false);
  Form1->Timer2->SetEnabled(false);
}

TEST_F(Play, APressWithAnyButtonSetsTheAnchor) {
  Press(OnBoard(60, 160), Qt::RightButton);
  Release(OnBoard(60, 160), Qt::RightButton);
  QCoreApplication::processEvents();
  // The anchor is the pressed point within Image2, which lies at (48, 144): 60 - 48 = 12 and 160 -
  // 144 = 16.
  EXPECT_EQ(QPoint(DragAnchorX, DragAnchorY), QPoint(12, 16));
}

TEST_F(Play, DraggingKeepsTheStackingOrder) {
  // Image8 (112,248) is dragged onto Image2 (48,144), created before it, and onto Image16
  // (112,442), created after it: it passes above the first and below the second.
  TImage* moving = Form1->Image8;
  const QPoint home = Pos(*moving);
  // A copy, so that it keeps the old order whatever the drags do to the layer's own list.
  const std::vector<TControl*> before = Form1->Layer().Controls();
  Drag(home + QPoint(30, 30), Pos(*Form1->Image2) + QPoint(30, 30));
  EXPECT_EQ(Form1->Layer().ControlAt(ToPoint(Pos(*Form1->Image2) + QPoint(30, 30))), moving);
  // Gripped at 30 and dropped at 29, Image8 lands at (111, 441), one pixel up and left of Image16.
  // That leaves a strip of it uncovered for the drag home.
  Drag(Pos(*moving) + QPoint(30, 30), Pos(*Form1->Image16) + QPoint(29, 29));
  EXPECT_EQ(Form1->Layer().ControlAt(ToPoint(Pos(*Form1->Image16) + QPoint(29, 29))), Form1->Image16);
  EXPECT_EQ(Form1->Layer().Controls(), before);
  // Its top-left corner is the only part Image16 does not cover.
  Drag(Pos(*moving), home);
  EXPECT_EQ(Pos(*moving), home);
}

TEST_F(Play, ADieCanBeDraggedWhileItRolls) {
  TLabel* die = Form1->Label2;
  const QPoint home = Pos(*die);
  Form1->SpeedButton1Click(Form1->SpeedButton1);
  // Waits for the first change of face, so that the drag begins while the dice are really rolling.
  ASSERT_TRUE(WaitFor([&] { return die->Caption() != "0"; }));
  const QPoint grip = home + QPoint(30, 60);
  Press(OnBoard(grip.x(), grip.y()));
  QSet<QString> faces;
  for (int i = 1; i <= 20; ++i) {
    // Twenty moves with 15 ms between them take about 300 ms, well inside the roll of 1500 ms.
    Move(OnBoard(grip.x() + 5 * i, grip.y() - 3 * i));
    QTest::qWait(15);
    faces << QString::fromStdString(die->Caption());
  }
  Release(OnBoard(grip.x() + 100, grip.y() - 60));
  EXPECT_EQ(Pos(*die), home + QPoint(100, -60));
  EXPECT_GT(faces.size(), 1) << "the face kept changing during the drag";
  // The die is taken home after the roll has ended; this also keeps the roll from running on into
  // the next test.
  ASSERT_TRUE(WaitFor([] { return !Form1->Timer1->Enabled(); }, 3000));
  Press(OnBoard(die->Left() + 30, die->Top() + 60));
  Move(OnBoard(home.x() + 30, home.y() + 60));
  Release(OnBoard(home.x() + 30, home.y() + 60));
  EXPECT_EQ(Pos(*die), home);
}

TEST_F(Play, TheRollButtonRunsTheDiceForOneAndAHalfSeconds) {
  TSpeedButton* button = Form1->SpeedButton1;
  QTest::mouseClick(BoardWindow(), Qt::LeftButton, {}, OnBoard(510, 420));
  EXPECT_TRUE(Form1->Timer1->Running());
  EXPECT_TRUE(Form1->Timer2->Running());
  // Lets more than 300 ms of the 1500 pass, so that a restart by the second click would show as a
  // remaining time back above 1200.
  ASSERT_TRUE(WaitFor([] { return Form1->Timer2->RemainingTime() < 1200; }));
  // A second click while rolling neither restarts nor extends the roll.
  QTest::mouseClick(BoardWindow(), Qt::LeftButton, {}, OnBoard(510, 420));
  EXPECT_LT(Form1->Timer2->RemainingTime(), 1200);
  ASSERT_TRUE(WaitFor([] { return !Form1->Timer2->Enabled(); }, 3000));
  EXPECT_FALSE(Form1->Timer1->Enabled());

  // Stopped: the faces stay where they are, each a number from 1 to 6.
  const String a = Form1->Label1->Caption();
  const String b = Form1->Label2->Caption();
  // Timer1 ticks every millisecond while it runs, so 50 ms would be long enough for a face to
  // change if it were still going.
  QTest::qWait(50);
  EXPECT_EQ(Form1->Label1->Caption(), a);
  EXPECT_EQ(Form1->Label2->Caption(), b);
  for (const String& face : {a, b}) {
    ASSERT_EQ(face.size(), 1u);
    EXPECT_GE(face[0], '1');
    EXPECT_LE(face[0], '6');
  }

  // A click after the end starts a fresh roll of the full length.
  QTest::mouseClick(BoardWindow(), Qt::LeftButton, {}, OnBoard(510, 420));
  EXPECT_GT(Form1->Timer2->RemainingTime(), 1400);
  // Waits for the second roll to end, so that both timers are idle when the test returns.
  ASSERT_TRUE(WaitFor([] { return !Form1->Timer2->Enabled(); }, 3000));
  (void)button;
}

TEST_F(Play, APressOnTheButtonReleasedAwayDoesNotRoll) {
  Press(OnBoard(510, 420));
  EXPECT_TRUE(Form1->SpeedButton1->Down());
  Move(OnBoard(700, 650));
  EXPECT_FALSE(Form1->SpeedButton1->Down()) << "the button looks up while the cursor is off it";
  Release(OnBoard(700, 650));
  // The release off the button must not count as a click, so the dice timer is never started.
  EXPECT_FALSE(Form1->Timer1->Enabled());
}

TEST_F(Play, TheClockCountsWholeMinutesAndSeconds) {
  struct Reading {
    int tick;
    const char* minutes;
    const char* seconds;
  };
  const Reading table[] = {
      {1, " 0", " 1"},  {9, " 0", " 9"},  {10, " 0", "10"},  {58, " 0", "58"},  {59, " 0", "59"},
      {60, " 1", " 0"}, {61, " 1", " 1"}, {119, " 1", "59"}, {120, " 2", " 0"}, {125, " 2", " 5"},
  };
  SecondsCount = 0;
  MinutesCount = 0;
  int tick = 0;
  for (const Reading& r : table) {
    // The rows give ticks counted from the start, so each row goes on from the one before: from 61
    // to 119 the handler is called 58 times.
    while (tick < r.tick) {
      Form1->Timer3Timer(Form1->Timer3);
      ++tick;
    }
    EXPECT_EQ(Form1->ttc1->Text(), String(r.minutes)) << "after tick " << tick;
    EXPECT_EQ(Form1->Ttc->Text(), String(r.seconds)) << "after tick " << tick;
  }
}

TEST_F(Play, TheMinutesPanelWrapsPastNinetyNine) {
  struct Reading {
    int minutes, seconds;
    const char* minutesText;
    const char* secondsText;
  };
  // Each row is the time before one tick. The panel has two places and shows the minutes modulo
  // 100: 99:59 becomes 100:00 and reads " 0", while 109:59 becomes 110:00 and reads "10".
  const Reading table[] = {{99, 58, "99", "59"}, {99, 59, " 0", " 0"}, {100, 0, " 0", " 1"}, {109, 59, "10", " 0"}};
  for (const Reading& r : table) {
    MinutesCount = r.minutes;
    SecondsCount = r.seconds;
    Form1->Timer3Timer(Form1->Timer3);
    EXPECT_EQ(Form1->ttc1->Text(), String(r.minutesText)) << r.minutes << ":" << r.seconds << " + 1 s";
    EXPECT_EQ(Form1->Ttc->Text(), String(r.secondsText)) << r.minutes << ":" << r.seconds << " + 1 s";
  }
  // The counters are globals that outlive the test, so they go back to nought.
  SecondsCount = 0;
  MinutesCount = 0;
}

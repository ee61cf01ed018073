/*
 * Checks that a gate holds back painting of the windows given to it until the main window is
 * exposed or a deadline passes. Waiting only half the deadline in the first test proves that
 * exposure opened the gate, not the timer.
 */
#include "application/FirstPaintGate.h"

#include "Polling.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(FirstPaintGate, OpensOnceTheMainWindowIsExposed) {
  QWidget main;
  QWidget board;
  board.show();
  main.winId();
  new TFirstPaintGate(main.windowHandle(), {&board});
  EXPECT_FALSE(board.updatesEnabled());
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  EXPECT_TRUE(WaitFor([&] { return board.updatesEnabled(); }, TFirstPaintGate::kDeadlineMs / 2));
}

TEST(FirstPaintGate, OpensAfterItsDeadlineWhenTheMainWindowIsNeverExposed) {
  QWidget main;
  QWidget board;
  board.show();
  main.winId();
  new TFirstPaintGate(main.windowHandle(), {&board});
  EXPECT_FALSE(board.updatesEnabled());
  EXPECT_TRUE(WaitFor([&] { return board.updatesEnabled(); }, 4 * TFirstPaintGate::kDeadlineMs));
  EXPECT_FALSE(main.windowHandle()->isExposed());
}

TEST(FirstPaintGate, AHeldWindowDestroyedMeanwhileIsSkipped) {
  QWidget main;
  auto* board = new QWidget;
  board->show();
  main.winId();
  // The guarded pointer turns null when the gate deletes itself, which here only the deadline can
  // bring about, as the main window is never shown.
  QPointer<QObject> gate = new TFirstPaintGate(main.windowHandle(), {board});
  delete board;
  EXPECT_TRUE(WaitFor([&] { return gate.isNull(); }, 4 * TFirstPaintGate::kDeadlineMs));
}

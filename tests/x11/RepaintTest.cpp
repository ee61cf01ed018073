// SPDX-License-Identifier: GPL-3.0-or-later
// When a window draws, against a real X server and its frame clock: changes a timer makes are
// gathered to the display's frames, input is drawn at once, and the last change is always drawn.

#include "controls/TLabel.h"
#include "definitions/FormMembers.h"
#include "forms/TForm.h"
#include "qt/ControlSurface.h"
#include "qt/Convert.h"
#include "qt/QtWindow.h"

#include "Polling.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DiceForm : public TForm {
public:
  DiceForm() : TForm(nullptr, "TDiceForm", "dice.form") {}
  TLabel* Label1 = nullptr;

protected:
  void DeclareMembers(TFormMembers& members) override { members.Field("Label1", Label1); }
};

const char kDefinition[] = "object DiceForm: TDiceForm\n"
                           "  ClientWidth = 200\n"
                           "  ClientHeight = 120\n"
                           "  object Label1: TLabel\n"
                           "    Left = 10\n"
                           "    Top = 10\n"
                           "    Width = 120\n"
                           "    Height = 60\n"
                           "    Caption = '0'\n"
                           "  end\n"
                           "end\n";

// Counts the paints that reach the label and keeps the caption each one drew.
class PaintLog : public QObject {
public:
  explicit PaintLog(TLabel* label, QWidget* surface) : label_(label) { surface->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        static_cast<QPaintEvent*>(event)->rect().intersects(ToQRect(label_->BoundsRect()))) {
      ++paints;
      drawn = label_->Caption();
    }
    return false;
  }
  int paints = 0;
  String drawn;

private:
  TLabel* label_;
};

class RepaintTest : public testing::Test {
protected:
  void SetUp() override {
    form_.BuildFrom("dice.form", kDefinition);
    ASSERT_NE(form_.Label1, nullptr);
    QtWindowOf(form_).show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(form_)));
    log_ = std::make_unique<PaintLog>(form_.Label1, QtWindowOf(form_).ClientArea());
    QTest::qWait(50);
  }

  // Sets a new caption every millisecond for `ms`, as a roll does; returns the number of ticks.
  int Roll(int ms) {
    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { form_.Label1->SetCaption(std::to_string(++ticks)); });
    timer.start(1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return ticks;
  }

  bool LastCaptionDrawn() const { return log_->drawn == form_.Label1->Caption(); }

  DiceForm form_;
  std::unique_ptr<PaintLog> log_;
};

TEST_F(RepaintTest, TimerChangesAreGatheredAndTheLastOneIsDrawn) {
  const int ticks = Roll(400);
  ASSERT_GT(ticks, 40) << "the 1 ms timer barely ran";
  EXPECT_TRUE(WaitFor([&] { return LastCaptionDrawn(); }, 2000)) << "the roll's last face was never drawn";
  EXPECT_GE(log_->paints, 3) << "the window stopped drawing during the roll";
  EXPECT_LT(log_->paints, ticks / 2) << log_->paints << " paints for " << ticks << " ticks: nothing was gathered";
}

TEST_F(RepaintTest, InputDuringARollIsDrawnAtOnce) {
  Roll(100);
  // A change right after a paced frame waits for the display's next one, unless input came.
  form_.Label1->SetCaption("input");
  const int before = log_->paints;
  QTest::mouseMove(QtWindowOf(form_).windowHandle(), QPoint(150, 100));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_GT(log_->paints, before);
  EXPECT_TRUE(LastCaptionDrawn());
}

TEST_F(RepaintTest, AWindowHiddenWhileAChangeWaitsDrawsAgainWhenShown) {
  Roll(50);
  form_.Label1->SetCaption("held");
  QtWindowOf(form_).hide();
  QtWindowOf(form_).show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(form_)));
  form_.Label1->SetCaption("after");
  EXPECT_TRUE(WaitFor([&] { return log_->drawn == "after"; }, 2000));
  Roll(50);
  EXPECT_TRUE(WaitFor([&] { return LastCaptionDrawn(); }, 2000));
}

} // namespace

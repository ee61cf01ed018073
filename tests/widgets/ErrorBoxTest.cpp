// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

#include "components/TTimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Checks how exceptions thrown in a timer's handler reach the player: one message box, which
// counts further errors while it stays open. Two timers run side by side, one that throws a
// numbered error at every tick and one that merely counts, to show that the event loop is still
// alive. The number in the box's text and the count in its informative text are compared with
// failures_, so the tests can tell exactly which error opened a box and how many followed.
class ErrorBox : public WindowsTest {
protected:
  void SetUp() override {
    WindowsTest::SetUp();
    Application->SetShowErrors(true);
    // A handler of the test's own that fails on every tick, as a fault in the dice timer would.
    failing_.SetInterval(5);
    // The counter goes up before the throw, so the first message reads "tick 1 failed" and
    // failures_ is the number of the latest error.
    failing_.SetOnTimer(
        [this](TObject*) { throw std::runtime_error("tick " + std::to_string(++failures_) + " failed"); });
    probe_.SetInterval(5);
    probe_.SetOnTimer([this](TObject*) { ++ticks_; });
  }
  void TearDown() override {
    // The failing timer stops first; otherwise a further tick could open a new box after the open
    // ones had been closed.
    failing_.SetEnabled(false);
    for (QMessageBox* box : Boxes()) box->close();
    Application->SetShowErrors(false);
    WindowsTest::TearDown();
  }

  // Hidden boxes are left out, so one that is closed but not yet destroyed does not count.
  static QList<QMessageBox*> Boxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
    return boxes;
  }
  // How many more errors the box says came while it was open.
  static int CountIn(QMessageBox* box) {
    // Takes both "1 more error" and "2 more errors"; a text of any other form gives 0.
    const auto match = QRegularExpression(QStringLiteral("^(\\d+) more errors? came while this box was open\\.$"))
                           .match(box->informativeText());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
  }

  TTimer failing_{nullptr};
  TTimer probe_{nullptr};
  int failures_ = 0;
  int ticks_ = 0;
};

} // namespace

TEST_F(ErrorBox, OneBoxCountsTheErrorsThatComeWhileItIsOpen) {
  ASSERT_TRUE(WaitFor([] { return !Boxes().empty(); }));
  QMessageBox* box = Boxes().front();
  EXPECT_EQ(box->text(), QStringLiteral("tick 1 failed"));
  EXPECT_EQ(QApplication::activeModalWidget(), box) << "the box blocks input to the windows";

  ASSERT_TRUE(WaitFor([&] { return failures_ >= 40; }));
  EXPECT_EQ(Boxes(), QList<QMessageBox*>{box}) << "one box at a time";
  // The first error is the box's own text and is not counted: after 40 failures the box says 39
  // more.
  EXPECT_EQ(CountIn(box), failures_ - 1) << box->informativeText().toStdString();
  const int counted = CountIn(box);
  const int ticks = ticks_;
  ASSERT_TRUE(WaitFor([&] { return CountIn(box) >= counted + 10; })) << "the count is updated while the box is open";
  EXPECT_GT(ticks_, ticks + 5) << "the other timers keep ticking";
  EXPECT_EQ(Boxes().size(), 1);

  // Once it is closed, the next error opens a box of its own, which counts afresh.
  box->button(QMessageBox::Ok)->click();
  // Read before WaitFor lets the timers tick again, so the next failure is number closedAt + 1 and
  // has to open the new box.
  const int closedAt = failures_;
  ASSERT_TRUE(WaitFor([&] { return !Boxes().empty() && Boxes().front() != box; }));
  QMessageBox* next = Boxes().front();
  EXPECT_EQ(Boxes().size(), 1);
  EXPECT_EQ(next->text(), QString::fromStdString("tick " + std::to_string(closedAt + 1) + " failed"));
  EXPECT_EQ(CountIn(next), failures_ - closedAt - 1);
  EXPECT_EQ(Application->LastErrorMessage(), "tick " + std::to_string(failures_) + " failed");
}

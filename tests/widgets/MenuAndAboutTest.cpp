// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"
#include "qt/QtBackend.h"

#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the board's right-button menu and the about window. Menus are opened by simulated presses
// and releases at board points, then read through the Qt menu behind PopupMenu1. ShowModal does
// not return until the about window closes, so whatever must happen while it is open is queued
// with a zero timer beforehand and runs inside its loop.
class MenuAndAbout : public WindowsTest {
protected:
  // Closes a menu left open by an earlier click, so that the result belongs to this click alone;
  // null means that the click opened none.
  static QMenu* RightClick(QPoint at) {
    if (QMenu* menu = QtMenuOf(Form1->PopupMenu1->OpenMenu())) menu->close();
    Press(OnBoard(at.x(), at.y()), Qt::RightButton);
    Release(OnBoard(at.x(), at.y()), Qt::RightButton);
    QCoreApplication::processEvents();
    return QtMenuOf(Form1->PopupMenu1->OpenMenu());
  }
};

} // namespace

TEST_F(MenuAndAbout, TheMenuOpensOverTheBoardPictureOnly) {
  QMenu* menu = RightClick({700, 650});
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  // A separator has no caption to compare, so it is written as a dash to keep its place in the
  // list.
  for (QAction* action : menu->actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions, (QStringList{"Новый", "Об Игре", "-", "Выход"}));

  struct Case {
    const char* what;
    QPoint at;
  };
  const Case elsewhere[] = {{"a checker", {70, 160}},
                            {"a checker's see-through corner", {48, 144}},
                            {"a die", {400, 420}},
                            {"the roll button", {500, 405}},
                            {"the seconds panel", {530, 15}},
                            {"the minutes panel", {490, 15}},
                            {"the black left of the board", {2, 300}}};
  for (const Case& c : elsewhere) EXPECT_EQ(RightClick(c.at), nullptr) << c.what;
}

TEST_F(MenuAndAbout, TheMenuOpensOnTheReleaseNotThePress) {
  if (QMenu* menu = QtMenuOf(Form1->PopupMenu1->OpenMenu())) menu->close();
  Press(OnBoard(700, 650), Qt::RightButton);
  // Gives a menu wrongly opened by the press the chance to appear before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(Form1->PopupMenu1->OpenMenu(), nullptr);
  Release(OnBoard(700, 650), Qt::RightButton);
  QCoreApplication::processEvents();
  EXPECT_NE(Form1->PopupMenu1->OpenMenu(), nullptr);
}

TEST_F(MenuAndAbout, NewChangesNothing) {
  QList<QRect> before;
  // Rectangles are gathered in stacking order, so a moved or resized control shows up as a
  // difference.
  for (const TControl* control : Form1->Layer().Controls()) before << Geometry(*control);
  const String a = Form1->Label1->Caption();
  const String seconds = Form1->Ttc->Text();
  Form1->N2->Click();
  QCoreApplication::processEvents();
  QList<QRect> after;
  for (const TControl* control : Form1->Layer().Controls()) after << Geometry(*control);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Form1->Label1->Caption(), a);
  EXPECT_EQ(Form1->Ttc->Text(), seconds);
  EXPECT_FALSE(QtWindowOf(*Form3).isVisible());
}

TEST_F(MenuAndAbout, TheAboutWindowIsModalKeepsTheTimersAndReturnsWhereItWas) {
  ASSERT_FALSE(QtWindowOf(*Form3).isVisible());
  int ticks = 0;
  TTimer probe(nullptr);
  probe.SetInterval(20);
  probe.SetOnTimer([&](TObject*) { ++ticks; });

  QPoint shownAt;
  bool boardBlocked = false;
  // Must be queued before ShowModal, which blocks; the body then runs with the window already
  // open.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QtWindowOf(*Form3).isVisible());
    shownAt = QtWindowOf(*Form3).pos();
    boardBlocked = QGuiApplication::modalWindow() == QtWindowOf(*Form3).windowHandle();
    // Timers keep ticking while the about window runs its own loop.
    WaitFor([&] { return ticks >= 3; }, 2000);
    // Moved before it is closed, so that the second opening can tell a remembered place from a
    // newly centred one.
    QtWindowOf(*Form3).move(QtWindowOf(*Form3).pos() + QPoint(-40, 25));
    Form3->HemisphereButton1Click(Form3->HemisphereButton1);
  });
  EXPECT_EQ(Form3->ShowModal(), mrCancel);
  EXPECT_FALSE(QtWindowOf(*Form3).isVisible());
  EXPECT_TRUE(boardBlocked);
  EXPECT_GE(ticks, 3);
  const QRect screen = QtWindowOf(*Form3).screen()->geometry();
  // The division drops the half pixel: on a screen 800 wide the left edge is (800 - 383) / 2 =
  // 208.
  EXPECT_EQ(shownAt, QPoint((screen.width() - 383) / 2, (screen.height() - 252) / 2)) << "centred the first time";
  const QPoint movedTo = shownAt + QPoint(-40, 25);

  QPoint reopenedAt;
  QTimer::singleShot(0, [&] {
    reopenedAt = QtWindowOf(*Form3).pos();
    // The second opening is ended by the other button, which must give mrCancel too.
    Form3->HemisphereButton2Click(Form3->HemisphereButton2);
  });
  EXPECT_EQ(Form3->ShowModal(), mrCancel);
  EXPECT_EQ(reopenedAt, movedTo);
  EXPECT_TRUE(QtWindowOf(*Form1).isVisible());
}

TEST_F(MenuAndAbout, TheAboutWindowIsShapedLikeTheCard) {
  // The window is shown once and closed straight away, so that its size and mask are read after it
  // has really been opened.
  QTimer::singleShot(0, [] { Form3->Close(); });
  Form3->ShowModal();
  EXPECT_EQ(QtWindowOf(*Form3).size(), QSize(383, 252));
  EXPECT_FALSE(QtWindowOf(*Form3).mask().isEmpty());
  // Built from two inclusive corners, so the shape is 374 wide and 238 high within the 383 x 252
  // window.
  EXPECT_EQ(QtWindowOf(*Form3).mask().boundingRect(), QRect(QPoint(8, 1), QPoint(381, 238)));
  EXPECT_FALSE(QtWindowOf(*Form3).mask().contains(QPoint(2, 2))) << "a corner";
  EXPECT_FALSE(QtWindowOf(*Form3).mask().contains(QPoint(61, 10))) << "between two teeth";
  EXPECT_TRUE(QtWindowOf(*Form3).mask().contains(QPoint(39, 3))) << "a tooth's tip";
  EXPECT_TRUE(QtWindowOf(*Form3).mask().contains(QPoint(190, 120)));
}

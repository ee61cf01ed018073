// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

#include "Controls.h"

#include "qt/Fonts.h"
#include "qt/PictureImage.h"

#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Checks the board window as it stands once built: where its controls lie, how they are stacked,
// what they hold at the start and what is painted. The expected places come from one table, and
// the painted tests grab the client area and compare its pixels with the board picture's own
// image. That picture lies at x = 5, so a board point is turned into a picture point by taking 5
// from its x. The tests that change a caption or the window's geometry put the old value back
// before they end.
class BoardWindow : public WindowsTest {};

// A control with the rectangle it should fill, in board coordinates; its place in the list also
// says when it was created relative to its neighbours.
struct Placed {
  TControl* control;
  QRect rect;
};

// The order of the list is part of the expectation: the picture, the blue checkers, the orange
// ones, the dice, the button, then the two panels. Form1 must exist before the call, since its
// members are read here.
std::vector<Placed> ExpectedLayout() {
  const QPoint blue[] = {{48, 144}, {48, 328}, {48, 200},  {48, 456}, {48, 264}, {48, 392},  {112, 248}, {48, 698},
                         {48, 642}, {48, 82},  {112, 370}, {48, 578}, {48, 514}, {112, 312}, {112, 442}};
  const QPoint orange[] = {{920, 248}, {920, 192}, {920, 360}, {920, 136}, {920, 416},
                           {864, 472}, {920, 584}, {856, 352}, {920, 24},  {864, 408},
                           {920, 80},  {920, 640}, {920, 472}, {920, 304}, {920, 528}};
  // The picture covers columns 5 to 1028, which leaves a bare strip five pixels wide on its left.
  std::vector<Placed> layout{{Form1->Image1, QRect(5, 0, 1024, 780)}};
  // BoardCheckers holds pointers to members of the form, so each is applied to Form1. Entries 0 to
  // 14 are the blue pieces and 15 to 29 the orange ones.
  for (int i = 0; i < 15; ++i) layout.push_back({Form1->*BoardCheckers[i], QRect(blue[i], QSize(64, 62))});
  for (int i = 0; i < 15; ++i) layout.push_back({Form1->*BoardCheckers[15 + i], QRect(orange[i], QSize(58, 58))});
  // A die's size depends on its font, so it is read from Label1 instead of being written down. The
  // layout therefore tests the places of both dice and that Label2 is as large as Label1;
  // SizesADieToItsCaption tests the size itself.
  const QSize die = Size(*Form1->Label1);
  layout.push_back({Form1->Label1, QRect(QPoint(376, 360), die)});
  layout.push_back({Form1->Label2, QRect(QPoint(560, 360), die)});
  layout.push_back({Form1->SpeedButton1, QRect(480, 400, 65, 57)});
  layout.push_back({Form1->Ttc, QRect(515, 5, 36, 27)});
  layout.push_back({Form1->ttc1, QRect(475, 5, 36, 27)});
  return layout;
}

// RGB32 makes every pixel read back with full alpha, so it can be compared directly with a qRgb
// value or with the picture converted the same way.
QImage RenderBoard() { return QtWindowOf(*Form1).ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

TEST_F(BoardWindow, PutsEveryControlWhereItBelongsInCreationOrder) {
  const auto layout = ExpectedLayout();
  const std::vector<TControl*>& children = Form1->Layer().Controls();
  // Starts below the first valid index, so that a control at index 0 passes the comparison.
  int previous = -1;
  for (const Placed& p : layout) {
    ASSERT_NE(p.control, nullptr);
    EXPECT_EQ(Geometry(*p.control), p.rect) << p.control->Name();
    EXPECT_TRUE(p.control->Showing()) << p.control->Name();
    // Children are stacked in the order they were created: each lies above the one before.
    const int index = static_cast<int>(std::find(children.begin(), children.end(), p.control) - children.begin());
    EXPECT_GT(index, previous) << p.control->Name() << " is not above the control created before it";
    previous = index;
  }
}

TEST_F(BoardWindow, AnOverlapIsWonByTheControlCreatedLater) {
  // The roll button sits on the board picture; each die sits on the board too.
  EXPECT_EQ(Form1->Layer().ControlAt({500, 410}), Form1->SpeedButton1);
  // The point is inside the die's box, 4 pixels right of its left edge and 60 below its top, so
  // the label is hit by its box and not by the ink of its digit.
  EXPECT_EQ(Form1->Layer().ControlAt({380, 420}), Form1->Label1);
  EXPECT_EQ(Form1->Layer().ControlAt({700, 700}), Form1->Image1);
  // A checker is hit by its whole rectangle, its see-through corner included.
  EXPECT_EQ(Form1->Layer().ControlAt({48, 144}), Form1->Image2);
}

TEST_F(BoardWindow, StartsWithZeroDiceIdleTimersAndTheClockAtNought) {
  EXPECT_EQ(Form1->Label1->Caption(), "0");
  EXPECT_EQ(Form1->Label2->Caption(), "0");
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 1);
  EXPECT_FALSE(Form1->Timer2->Enabled());
  EXPECT_EQ(Form1->Timer2->Interval(), 1500);
  EXPECT_EQ(Form1->Timer3->Interval(), 1000);
  EXPECT_EQ(Form1->Ttc->Text(), " 0");
  EXPECT_EQ(Form1->ttc1->Text(), " 0");
  EXPECT_EQ(Form1->SpeedButton1->Caption(), "Старт");
}

TEST_F(BoardWindow, CoversTheScreenWithoutAFrameAndScrollsWhenTheScreenIsSmaller) {
  EXPECT_TRUE(QtWindowOf(*Form1).windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(QtWindowOf(*Form1).geometry(), QtWindowOf(*Form1).screen()->geometry());
  // The least size just holds the picture: 5 + 1024 = 1029 wide and 780 high.
  EXPECT_EQ(QtWindowOf(*Form1).ClientArea()->minimumSize(), QSize(1029, 780));
  // The test screen is 800 pixels wide, narrower than the board, and tall enough for it.
  ASSERT_LT(QtWindowOf(*Form1).screen()->geometry().width(), 1029);
  EXPECT_TRUE(QtWindowOf(*Form1).ScrollArea()->horizontalScrollBar()->isVisible());
  // The bar's range is the part of the board that does not fit: a viewport 800 wide would give
  // 1029 - 800 = 229.
  EXPECT_EQ(QtWindowOf(*Form1).ScrollArea()->horizontalScrollBar()->maximum(),
            1029 - QtWindowOf(*Form1).ScrollArea()->viewport()->width());
  // Compared with the viewport and not the screen, because the horizontal bar takes some of the
  // height away.
  EXPECT_EQ(QtWindowOf(*Form1).ScrollArea()->verticalScrollBar()->isVisible(),
            QtWindowOf(*Form1).ScrollArea()->viewport()->height() < 780);
}

TEST_F(BoardWindow, ShowsBlackBeyondTheBoard) {
  // On a screen larger than the board the client area grows with the window.
  const QRect screen = QtWindowOf(*Form1).geometry();
  QtWindowOf(*Form1).setGeometry(0, 0, 1200, 900);
  // The resize may reach the client area only after events have run, so the grab has to wait for
  // it.
  ASSERT_TRUE(WaitFor([] { return QtWindowOf(*Form1).ClientArea()->width() >= 1100; }));
  const QImage board = RenderBoard();
  // The points lie just outside the picture as well as far from it: column 1029 is the first to
  // its right and row 780 the first below it.
  for (QPoint p : {QPoint(2, 300), QPoint(1029, 300), QPoint(1150, 10), QPoint(500, 780), QPoint(1100, 850)})
    EXPECT_EQ(board.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
  // Column 1028 is the picture's last, 5 + 1024 - 1, so together with the black at 1029 this fixes
  // the edge to the pixel.
  EXPECT_NE(board.pixel(1028, 300), qRgb(0, 0, 0));
  // Puts the window back to the geometry it had, so that what runs later does not find it at 1200
  // x 900.
  QtWindowOf(*Form1).setGeometry(screen);
}

TEST_F(BoardWindow, ShowsTheBoardThroughTheCheckersCorners) {
  const QImage board = RenderBoard();
  const QImage picture = QtImageAt(Form1->Image1->Picture(), 1, false).convertToFormat(QImage::Format_RGB32);
  for (TImage* checker : {Form1->Image2, Form1->Image17}) {
    const QRect r = Geometry(*checker);
    // The right and bottom of a QRect are inclusive, so all four corners are pixels of the checker
    // itself. Image2's top left, (48, 144) on the board, is compared with (43, 144) in the
    // picture.
    for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      EXPECT_EQ(board.pixel(corner), picture.pixel(corner - QPoint(5, 0))) << checker->Name();
    // Without this check a checker that was not painted at all would pass the corner test.
    const QRgb centre = board.pixel(r.center());
    EXPECT_NE(centre, picture.pixel(r.center() - QPoint(5, 0))) << checker->Name() << " draws nothing";
  }
  // Blue is blue and orange is orange at the centre.
  const QRgb blue = board.pixel(Geometry(*Form1->Image2).center());
  // The channels are compared with a margin, so shading in the artwork does not matter as long as
  // the hue is clear.
  EXPECT_GT(qBlue(blue), qRed(blue) + 40);
  const QRgb orange = board.pixel(Geometry(*Form1->Image17).center());
  EXPECT_GT(qRed(orange), qBlue(orange) + 80);
}

TEST_F(BoardWindow, SizesADieToItsCaption) {
  TLabel* die = Form1->Label1;
  const QFontMetrics metrics(ToQFont(die->Font()));
  // The label should be exactly as large as its text in its own font: the advance of the caption
  // by the height of a line.
  EXPECT_EQ(Size(*die), QSize(metrics.horizontalAdvance(QStringLiteral("0")), metrics.height()));
  // The stand-in face keeps the die the size it was designed at, 88 x 129 for "0".
  EXPECT_NEAR(die->Width(), 88, 3);
  EXPECT_NEAR(die->Height(), 129, 5);
  die->SetCaption("12");
  EXPECT_EQ(die->Width(), metrics.horizontalAdvance(QStringLiteral("12")));
  EXPECT_EQ(die->Left(), 376) << "the caption grows to the right";
  // Puts the starting caption back, which other tests here expect.
  die->SetCaption("0");
}

TEST_F(BoardWindow, DrawsTheDiceInLimeWithoutABackground) {
  const QImage board = RenderBoard();
  const QRect die = Geometry(*Form1->Label1);
  // Counts pure lime alone; pixels blended at the edge of the digit do not add to it.
  int lime = 0;
  for (int y = die.top(); y <= die.bottom(); ++y)
    for (int x = die.left(); x <= die.right(); ++x)
      if (board.pixel(x, y) == qRgb(0, 255, 0)) ++lime;
  EXPECT_GT(lime, 200) << "the digit is drawn in lime";
  const QImage picture = QtImageAt(Form1->Image1->Picture(), 1, false).convertToFormat(QImage::Format_RGB32);
  // The pixel one in from the die's corner, (377, 361), is free of ink and must equal (372, 361)
  // in the picture.
  EXPECT_EQ(board.pixel(die.topLeft() + QPoint(1, 1)), picture.pixel(die.topLeft() + QPoint(1 - 5, 1)))
      << "the board shows around the digit";
}

TEST_F(BoardWindow, DrawsTheFlatButtonFrameOnlyUnderTheCursor) {
  TSpeedButton* button = Form1->SpeedButton1;
  const QImage picture = QtImageAt(Form1->Image1->Picture(), 1, false).convertToFormat(QImage::Format_RGB32);
  const QPoint corner = Geometry(*button).topLeft();
  EXPECT_FALSE(button->Hot());
  // With the pointer away the button paints no frame, so its corner (480, 400) shows the picture's
  // pixel (475, 400).
  EXPECT_EQ(RenderBoard().pixel(corner), picture.pixel(corner - QPoint(5, 0)));
  // From off the button, whatever place an earlier test left the pointer at.
  Move(OnBoard(700, 700));
  Move(OnBoard(510, 420));
  ASSERT_TRUE(WaitFor([&] { return button->Hot(); }));
  EXPECT_EQ(RenderBoard().pixel(corner), qRgb(255, 255, 255)) << "the raised frame's light edge";
  Move(OnBoard(700, 700));
  // Leaves the button with the pointer off it, and shows that the highlight goes as well as comes.
  ASSERT_TRUE(WaitFor([&] { return !button->Hot(); }));
}

TEST_F(BoardWindow, UsesTheHandCursorOnPiecesAndTheButton) {
  struct Case {
    const char* what;
    QPoint at;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {"a blue checker", {80, 170}, Qt::PointingHandCursor},
      {"an orange checker", {949, 550}, Qt::PointingHandCursor},
      {"the roll button", {510, 420}, Qt::PointingHandCursor},
      {"a die", {400, 420}, Qt::ArrowCursor},
      {"the board", {700, 700}, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    Move(OnBoard(c.at.x(), c.at.y()));
    // The shape is read from the client area as soon as Move returns, with no wait, so it must
    // already have followed the control under the pointer.
    EXPECT_EQ(QtWindowOf(*Form1).ClientArea()->cursor().shape(), c.shape) << c.what;
  }
}

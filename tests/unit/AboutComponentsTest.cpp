/*
 * Tests a button with an elliptical face, a frame animator and a card that shapes and drags its
 * window, using public calls, grabbed pictures and simulated mouse input. Tests that make widgets
 * have the application object made first, because Qt allows no widget without one. Mouse input
 * goes through the native window in window coordinates, so a window must be shown and exposed
 * before the first event. Where a test needs a known frame, it steps the animator by hand with its
 * timer off. Card tests pass region data directly or inside a form definition, and compare the
 * window's mask with a region built from the same rectangles.
 */
#include "controls/TBmpAnimator.h"
#include "controls/TCoolForm.h"
#include "controls/THemisphereButton.h"
#include "definitions/DefinitionError.h"
#include "definitions/FormMembers.h"
#include "forms/TForm.h"
#include "graphics/RegionData.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The toolkit's own entry for input from the window system; events sent through it are routed
// to widgets, grabbed and hit-tested exactly as real ones are.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace {

// Safe to call repeatedly: an existing application object, whoever made it, is kept, since Qt
// allows just one per process.
void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // QApplication keeps referring to argc and argv for as long as it lives, so these are static
  // rather than locals that end with this call.
  static int argc = 1;
  static char name[] = "unit_tests";
  static char* argv[] = {name, nullptr};
  // Left alive to the end: destroyed among the other statics at exit, it outlives parts of the
  // toolkit it still refers to.
  new QApplication(argc, argv);
}

// Sends mouse input to a top-level widget's window at a point in the window's coordinates.
class Mouse {
public:
  explicit Mouse(QWidget& window) : window_(window) {}

  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // The button joins the state before the press is sent, and leaves it before the release is
    // sent, so each event carries the buttons as they stand after it.
    buttons_ |= button;
    Send(at, button, QEvent::MouseButtonPress);
  }
  void Move(QPoint at) { Send(at, Qt::NoButton, QEvent::MouseMove); }
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    buttons_ &= ~button;
    Send(at, button, QEvent::MouseButtonRelease);
  }

private:
  void Send(QPoint at, Qt::MouseButton button, QEvent::Type type) {
    // Far apart in time, so that no two presses make a double click.
    timestamp_ += 1000;
    // The global point is worked out from the window's position at this moment. Once a drag has
    // moved the window, the same local point therefore gives a different global one.
    qt_handleMouseEvent(window_.windowHandle(), at, window_.mapToGlobal(at), buttons_, button, type, Qt::NoModifier,
                        timestamp_);
    // Handles what the event left in the queue, so that the caller's next check sees its effects.
    QCoreApplication::processEvents();
  }

  QWidget& window_;
  Qt::MouseButtons buttons_;
  // Shared by all Mouse objects, so the first press of a new fixture is also a full step later
  // than the last press of the one before.
  static inline int timestamp_ = 0;
};

// Waits up to five seconds for the window to be exposed. A failed assertion leaves only this
// function: when the call comes from SetUp, gtest skips the test body, but when it comes from a
// test body, the lines after the call still run.
void ShowAndWait(QWidget& window) {
  window.show();
  QDeadlineTimer deadline(5000);
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
}

// ---- THemisphereButton ----

TEST(HemisphereButtonHitTest, CountsOnlyTheEllipseInsideTheBevels) {
  // The about window's buttons: 41 x 31 with one bevel of width 2, so the ellipse has
  // semi-axes 18.5 and 13.5 around the centre (20.5, 15.5).
  struct Case {
    int x, y;
    bool inside;
  };
  // The expected values fit a test at pixel centres. Pixel 2 has its centre at 2.5, which is 18
  // from 20.5 and within 18.5; pixel 1 is 19 away and falls outside. Likewise 38 gives 18 and 39
  // gives 19. Point (5, 5) is 15 and 10 off the centre: (15/18.5)² + (10/13.5)² is about 1.21,
  // more than 1, so it misses.
  const std::vector<Case> cases = {
      {20, 15, true},                                                    // centre
      {0, 0, false},  {40, 0, false}, {0, 30, false}, {40, 30, false},   // corners of the rectangle
      {5, 5, false},  {35, 25, false},                                   // inside the rectangle, off the ellipse
      {2, 15, true},  {1, 15, false}, {38, 15, true}, {39, 15, false},   // along the horizontal axis
      {20, 2, true},  {20, 1, false}, {20, 28, true}, {20, 29, false},   // along the vertical axis
      {0, 15, false}, {20, 0, false},                                    // on the bevel itself
      {-1, 15, false}, {41, 15, false},                                  // outside the bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.x << ", " << c.y);
    EXPECT_EQ(THemisphereButton::InsideEllipse(41, 31, 2, c.x, c.y), c.inside);
  }
}

TEST(HemisphereButtonHitTest, WithoutInsetTheBoundsEllipseCountsAndAFullInsetLeavesNothing) {
  EXPECT_TRUE(THemisphereButton::InsideEllipse(41, 31, 0, 0, 15));
  EXPECT_TRUE(THemisphereButton::InsideEllipse(41, 31, 0, 20, 0));
  EXPECT_FALSE(THemisphereButton::InsideEllipse(41, 31, 0, 0, 0));
  // An inset of 16 exceeds half the height, 15.5, so no ellipse is left and even the centre pixel
  // must miss. Squaring the negative semi-axis without checking its sign would wrongly count it as
  // a hit.
  EXPECT_FALSE(THemisphereButton::InsideEllipse(41, 31, 16, 20, 15));
  EXPECT_FALSE(THemisphereButton::InsideEllipse(0, 0, 0, 0, 0));
}

TEST(HemisphereButtonHitTest, InsetIsTheWidthOfEveryBevelDrawn) {
  EnsureApplication();
  THemisphereButton button(nullptr);
  button.SetBevelWidth(2);
  struct Case {
    THemiBevel outer, inner;
    int inset;
  };
  // Each bevel that is not hbNone adds the width of 2, whether raised or lowered, so two bevels
  // give 4.
  for (const Case& c : std::vector<Case>{{hbNone, hbNone, 0}, {hbLowered, hbNone, 2}, {hbNone, hbRaised, 2}, {hbRaised, hbLowered, 4}}) {
    button.SetBevelOuter(c.outer);
    button.SetBevelInner(c.inner);
    EXPECT_EQ(button.Inset(), c.inset);
  }
}

class HemisphereButtonClick : public testing::Test {
protected:
  // Must happen here and not in SetUp: the fixture holds a QWidget member, which is constructed
  // before SetUp runs and already needs the application.
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    window_.resize(80, 60);
    button_ = new THemisphereButton(nullptr);
    // As its parent, the window owns the button and deletes it when the fixture goes, so button_
    // is never deleted here.
    button_->setParent(&window_);
    button_->SetBounds(10, 10, 41, 31);
    button_->SetBevelOuter(hbLowered);
    button_->SetBevelInner(hbNone);
    button_->SetBevelWidth(2);
    button_->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, button_);
      ++clicks_;
    };
    ShowAndWait(window_);
  }

  // Points in the window's coordinates.
  static constexpr QPoint kCentre{30, 25};
  // The button's corner is at (10, 10), so this is its local point (1, 1): within the 41 x 31
  // rectangle but off the ellipse. kCentre is local (20, 15), and kAway lies beyond the right and
  // bottom edges at 51 and 41.
  static constexpr QPoint kOnButtonOffEllipse{11, 11};
  static constexpr QPoint kAway{75, 55};

  QWidget window_;
  THemisphereButton* button_ = nullptr;
  int clicks_ = 0;
  Mouse mouse_{window_};
};

TEST_F(HemisphereButtonClick, PressAndReleaseOnTheButtonClicksOnce) {
  mouse_.Press(kCentre);
  EXPECT_TRUE(button_->IsDown());
  EXPECT_EQ(clicks_, 0);
  // Released at local (25, 18), a different pixel but still on the ellipse, so a small slip of the
  // hand keeps the click.
  mouse_.Release(kCentre + QPoint(5, 3));
  EXPECT_FALSE(button_->IsDown());
  EXPECT_EQ(clicks_, 1);
}

TEST_F(HemisphereButtonClick, LooksPressedOnlyWhileTheCursorIsOnIt) {
  mouse_.Press(kCentre);
  mouse_.Move(kAway);
  EXPECT_FALSE(button_->IsDown());
  // Being back over the rectangle is not enough; the pressed look returns only on the ellipse, and
  // the press is remembered until the release.
  mouse_.Move(kOnButtonOffEllipse);
  EXPECT_FALSE(button_->IsDown());
  mouse_.Move(kCentre);
  EXPECT_TRUE(button_->IsDown());
  mouse_.Release(kCentre);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(HemisphereButtonClick, ReleaseAwayFromTheButtonDoesNotClick) {
  mouse_.Press(kCentre);
  mouse_.Move(kAway);
  mouse_.Release(kAway);
  EXPECT_FALSE(button_->IsDown());
  EXPECT_EQ(clicks_, 0);
  // The release ended the press, so coming back over the face must not make it look pressed again.
  mouse_.Move(kCentre);
  EXPECT_FALSE(button_->IsDown());
}

TEST_F(HemisphereButtonClick, ReleaseOffTheEllipseInsideTheRectangleDoesNotClick) {
  mouse_.Press(kCentre);
  mouse_.Release(kOnButtonOffEllipse);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(HemisphereButtonClick, PressInACornerOutsideTheEllipseDoesNothing) {
  mouse_.Press(kOnButtonOffEllipse);
  EXPECT_FALSE(button_->IsDown());
  mouse_.Move(kCentre);
  EXPECT_FALSE(button_->IsDown());
  mouse_.Release(kOnButtonOffEllipse);
  EXPECT_EQ(clicks_, 0);
  // Even a release on the face does not turn a press that missed it into a click.
  mouse_.Press(kOnButtonOffEllipse);
  mouse_.Release(kCentre);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(HemisphereButtonClick, RightButtonNeitherPressesNorClicks) {
  mouse_.Press(kCentre, Qt::RightButton);
  EXPECT_FALSE(button_->IsDown());
  mouse_.Release(kCentre, Qt::RightButton);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(HemisphereButtonClick, PressedFaceLooksDifferentFromTheRaisedOne) {
  button_->SetFaceColor(clGray);
  const QImage up = button_->grab().toImage();
  mouse_.Press(kCentre);
  const QImage down = button_->grab().toImage();
  mouse_.Release(kCentre);
  EXPECT_NE(up, down);
  // After the release the picture must match the first one exactly, so no trace of the pressed
  // look remains.
  EXPECT_EQ(button_->grab().toImage(), up);
}

// ---- TBmpAnimator ----

class BmpAnimatorTest : public testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    // With the timer off, frames change only through Tick, so the sequences do not depend on how
    // long a test takes.
    animator_.SetEnabled(false);
    animator_.SetMax(4);
  }

  // Returns one more frame than there are ticks, because the starting frame comes first.
  std::vector<int> Run(int ticks) {
    std::vector<int> frames{animator_.CurrentFrame()};
    for (int i = 0; i < ticks; ++i) {
      animator_.Tick();
      frames.push_back(animator_.CurrentFrame());
    }
    return frames;
  }

  TBmpAnimator animator_{nullptr};
};

TEST_F(BmpAnimatorTest, FrameOrderOfEachDirection) {
  struct Case {
    TAnimDirection direction;
    int min, max;
    std::vector<int> frames;
  };
  // Going forward and back, an end frame is shown once per turn: 3, 4, 3 and not 4, 4. A range of
  // 0 to 4 thus repeats after 8 ticks, and 20 ticks cover two full rounds and a half.
  const std::vector<Case> cases = {
      {tdFwdBack, 0, 4, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}},
      {tdForward, 0, 4, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}},
      {tdBackward, 0, 4, {0, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0, 4, 3, 2, 1, 0}},
      {tdFwdBack, 1, 3, {1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1}},
      {tdFwdBack, 0, 1, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
      {tdForward, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << ", " << c.min << ".." << c.max);
    // A new animator for each case, so that no direction of travel is carried over from the one
    // before.
    TBmpAnimator animator(nullptr);
    animator.SetEnabled(false);
    animator.SetDirection(c.direction);
    animator.SetMin(c.min);
    animator.SetMax(c.max);
    animator.SetPosition(c.min);
    std::vector<int> frames{animator.CurrentFrame()};
    for (int i = 0; i < 20; ++i) {
      animator.Tick();
      frames.push_back(animator.CurrentFrame());
    }
    EXPECT_EQ(frames, c.frames);
  }
}

TEST_F(BmpAnimatorTest, ForwardAndBackStartsForwardFromItsPosition) {
  animator_.SetDirection(tdFwdBack);
  animator_.SetPosition(4);
  // Position 4 is the upper end, so the first tick has to turn round at once and give 3.
  EXPECT_EQ(Run(5), (std::vector<int>{4, 3, 2, 1, 0, 1}));
  animator_.SetPosition(2);
  EXPECT_EQ(Run(4), (std::vector<int>{2, 3, 4, 3, 2}));
}

TEST(BmpAnimatorNextFrame, AFrameOutsideTheRangeIsBroughtBackIntoIt) {
  int step = 1;
  EXPECT_EQ(TBmpAnimator::NextFrame(9, step, 0, 4, tdForward), 0);
  EXPECT_EQ(TBmpAnimator::NextFrame(-3, step, 0, 4, tdBackward), 4);
  // Frame 9 is first brought to the upper end, 4, and then turned back to 3. The step is passed by
  // reference and comes out as -1, which the next line checks.
  EXPECT_EQ(TBmpAnimator::NextFrame(9, step, 0, 4, tdFwdBack), 3);
  EXPECT_EQ(step, -1);
  // With the range reversed, 5 to 2, the lower bound is the answer.
  EXPECT_EQ(TBmpAnimator::NextFrame(3, step, 5, 2, tdFwdBack), 5);
}

TEST_F(BmpAnimatorTest, TimerRunsWhileEnabledAtOneTickPerSpeedPerSecond) {
  struct Case {
    int speed;
    bool enabled;
    int interval;
  };
  // The interval is 1000 divided by the speed in whole milliseconds: speed 3 gives 333. Speed 5000
  // would give 0 and is raised to 1, because 0 stands for a stopped timer, as it does for speeds
  // of zero or less.
  for (const Case& c : std::vector<Case>{{1, true, 1000}, {4, true, 250}, {3, true, 333}, {5000, true, 1},
                                         {0, true, 0}, {-2, true, 0}, {1, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.enabled ? ", enabled" : ", disabled"));
    animator_.SetSpeed(c.speed);
    animator_.SetEnabled(c.enabled);
    EXPECT_EQ(animator_.Interval(), c.interval);
    EXPECT_EQ(animator_.Running(), c.interval > 0);
  }
}

TEST_F(BmpAnimatorTest, OwnTimerAdvancesTheFramesWhileHidden) {
  animator_.SetDirection(tdForward);
  animator_.SetSpeed(1000);
  animator_.SetEnabled(true);
  ASSERT_FALSE(animator_.isVisible());
  QDeadlineTimer deadline(5000);
  while (animator_.CurrentFrame() == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // No events run between the loop's last check and this line, so the frame cannot wrap back to 0
  // in between.
  EXPECT_NE(animator_.CurrentFrame(), 0);
}

// A vertical strip of five solid frames of 10 x 6, each its own colour.
const std::vector<QColor> kFrameColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

// Frame i fills rows 6i to 6i + 5, so frame 2 is rows 12 to 17.
TPicture SolidStrip() {
  QImage strip(10, 30, QImage::Format_RGB32);
  for (int i = 0; i < 5; ++i)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) strip.setPixelColor(x, i * 6 + y, kFrameColours[i]);
  return TPicture::FromImage(strip);
}

TEST_F(BmpAnimatorTest, RepaintShowsTheCurrentFrameNotTheFirst) {
  animator_.SetBitmap(SolidStrip());
  animator_.SetNumFrames(5);
  animator_.SetOrientation(toVertical);
  animator_.SetDirection(tdFwdBack);
  // The control is exactly one frame in size, so its opposite corners must both show the current
  // frame's colour.
  animator_.resize(10, 6);
  EXPECT_EQ(animator_.grab().toImage().pixelColor(5, 3), kFrameColours[0]);
  Run(6); // 1, 2, 3, 4, 3, 2
  ASSERT_EQ(animator_.CurrentFrame(), 2);
  const QImage shown = animator_.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), kFrameColours[2]);
  EXPECT_EQ(shown.pixelColor(9, 5), kFrameColours[2]);
}

TEST_F(BmpAnimatorTest, CentredFrameOnItsBackgroundColour) {
  animator_.SetBitmap(SolidStrip());
  animator_.SetNumFrames(5);
  animator_.SetCenter(true);
  animator_.SetColor(clBlack);
  animator_.SetTransparent(false);
  // A 10 x 6 frame centred in 20 x 12 starts at (5, 3) and ends at (14, 8). The points checked are
  // those two corners and pixels just outside them.
  animator_.resize(20, 12);
  Run(3);
  const QImage shown = animator_.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(4, 6), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(5, 3), kFrameColours[3]);
  EXPECT_EQ(shown.pixelColor(14, 8), kFrameColours[3]);
  EXPECT_EQ(shown.pixelColor(15, 9), QColor(Qt::black));
}

TEST_F(BmpAnimatorTest, HorizontalStripIsCutIntoColumns) {
  QImage strip(30, 4, QImage::Format_RGB32);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 4; ++y) strip.setPixelColor(x, y, kFrameColours[x / 10]);
  animator_.SetBitmap(TPicture::FromImage(strip));
  animator_.SetNumFrames(3);
  animator_.SetOrientation(toHorizontal);
  // The fixture's upper bound of 4 would run past the three columns of this strip.
  animator_.SetMax(2);
  animator_.resize(10, 4);
  Run(2);
  const QImage shown = animator_.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), kFrameColours[2]);
  EXPECT_EQ(shown.pixelColor(9, 3), kFrameColours[2]);
}

// ---- TCoolForm ----

const std::vector<RegionRect> kCardRects = {{2, 0, 4, 1}, {6, 0, 8, 1}, {1, 1, 9, 5}, {2, 5, 8, 6}};

QRegion RegionOf(const std::vector<RegionRect>& rects) {
  QRegion region;
  // Right and bottom are exclusive while QRect takes a width and height: {2, 0, 4, 1} becomes two
  // pixels, x 2 and 3, in row 0.
  for (const RegionRect& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return region;
}

class CoolFormTest : public testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
};

TEST_F(CoolFormTest, RegionDataShapesTheWindow) {
  QWidget window;
  window.resize(10, 6);
  auto* card = new TCoolForm(nullptr);
  card->setParent(&window);
  card->SetMask2(BuildMask2(kCardRects));
  EXPECT_EQ(card->Region(), RegionOf(kCardRects));
  EXPECT_TRUE(card->Region().contains(QPoint(2, 0)));
  // Row 0 has a gap from x 4 to 5 between its two rectangles, and the wide rectangle below ends
  // before x 9.
  EXPECT_FALSE(card->Region().contains(QPoint(4, 0)));
  EXPECT_FALSE(card->Region().contains(QPoint(9, 1)));
  EXPECT_EQ(window.mask(), RegionOf(kCardRects));
}

TEST_F(CoolFormTest, RegionLoadedBeforeThePlacementShapesTheWindowItLandsIn) {
  QWidget window;
  auto* card = new TCoolForm(nullptr);
  card->SetMask2(BuildMask2(kCardRects));
  // Without a parent there is no window to shape, and the card must not mask itself instead.
  // Setting the parent then applies the stored region.
  EXPECT_TRUE(card->mask().isEmpty());
  card->setParent(&window);
  EXPECT_EQ(window.mask(), RegionOf(kCardRects));
}

TEST_F(CoolFormTest, ZeroLengthMeansNoShape) {
  QWidget window;
  auto* card = new TCoolForm(nullptr);
  card->setParent(&window);
  // A real shape is set first, so the test sees it taken away and not merely absent.
  card->SetMask2(BuildMask2(kCardRects));
  card->SetMask2(QByteArray(4, '\0'));
  EXPECT_TRUE(card->Region().isEmpty());
  EXPECT_TRUE(window.mask().isEmpty());
}

TEST_F(CoolFormTest, MalformedRegionDataIsRefused) {
  TCoolForm card(nullptr);
  QByteArray truncated = BuildMask2(kCardRects);
  truncated.chop(3);
  EXPECT_THROW(card.SetMask2(truncated), ERegionError);
  // Two bytes are too short even for the four-byte form that means no shape, so they are an error
  // and not an empty region.
  EXPECT_THROW(card.SetMask2(QByteArray(2, '\0')), ERegionError);
}

class CardForm : public TForm {
public:
  CardForm() : TForm(nullptr, "TCardForm", "card.form") {}
  TCoolForm* CoolForm1 = nullptr;

protected:
  // Ties the object name used in the definition to the field, which the form fills while it
  // builds.
  void DeclareMembers(TFormMembers& members) override { members.Field("CoolForm1", CoolForm1); }
};

QByteArray CardDefinition(const QByteArray& mask) {
  // The border style and the position 7, 3 differ on purpose from what the tests expect
  // afterwards, so a card that changed nothing would be noticed. Mask2 must stay on the tenth
  // line, since a test looks for that number in the error text.
  return "object CardForm: TCardForm\n"
         "  BorderStyle = bsSingle\n"
         "  ClientWidth = 10\n"
         "  ClientHeight = 6\n"
         "  object CoolForm1: TCoolForm\n"
         "    Left = 7\n"
         "    Top = 3\n"
         "    Width = 10\n"
         "    Height = 6\n"
         "    Mask2 = {\n"
         "      " + mask.toHex().toUpper() + "\n"
         "    }\n"
         "  end\n"
         "end\n";
}

TEST_F(CoolFormTest, PlacedInAWindowItTakesTheBorderAwayAndSitsAtTheCorner) {
  CardForm form;
  form.BuildFrom("card.form", CardDefinition(BuildMask2(kCardRects)));
  ASSERT_NE(form.CoolForm1, nullptr);
  EXPECT_EQ(form.BorderStyle(), bsNone);
  EXPECT_EQ(form.CoolForm1->pos(), QPoint(0, 0));
  EXPECT_EQ(form.mask(), RegionOf(kCardRects));
  ShowAndWait(form);
  // Checked again because showing creates the native window, and the shape must survive that.
  EXPECT_EQ(form.mask(), RegionOf(kCardRects));
  // The card stays at the corner for later moves too, not just while the form is being built.
  form.CoolForm1->SetLeft(4);
  EXPECT_EQ(form.CoolForm1->pos(), QPoint(0, 0));
}

TEST_F(CoolFormTest, MalformedRegionInADefinitionNamesTheLine) {
  CardForm form;
  QByteArray bad = BuildMask2(kCardRects);
  // Changes the first byte but not the length, so the data is refused for its content and not for
  // being cut short.
  bad[0] = char(bad[0] + 16);
  try {
    form.BuildFrom("card.form", CardDefinition(bad));
    FAIL() << "the definition was accepted";
  } catch (const EDefinitionError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("line 10"), std::string::npos) << message;
    EXPECT_NE(message.find("Mask2"), std::string::npos) << message;
  }
}

class CoolFormDrag : public testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    window_.setGeometry(100, 100, 120, 80);
    card_ = new TCoolForm(nullptr);
    card_->setParent(&window_);
    // The card covers the whole window, so every point the drag tests press is on it.
    card_->SetBounds(0, 0, 120, 80);
    ShowAndWait(window_);
  }

  QWidget window_;
  TCoolForm* card_ = nullptr;
  Mouse mouse_{window_};
};

TEST_F(CoolFormDrag, LeftDragMovesTheWindowUntilRelease) {
  const QPoint start = window_.pos();
  mouse_.Press({20, 20});
  mouse_.Move({50, 40});
  EXPECT_EQ(window_.pos(), start + QPoint(30, 20));
  // The window has moved under the cursor; the same spot of the card is now further right.
  mouse_.Move({10, 20});
  // The window was at start + (30, 20), so local (10, 20) is start + (40, 40) on the screen. Less
  // the grip point (20, 20), that leaves start + (20, 20).
  EXPECT_EQ(window_.pos(), start + QPoint(20, 20));
  mouse_.Release({10, 20});
  // Taken after the release, so the check below concerns only the move that follows it.
  const QPoint dropped = window_.pos();
  mouse_.Move({60, 60});
  EXPECT_EQ(window_.pos(), dropped);
}

TEST_F(CoolFormDrag, RightDragLeavesTheWindowWhereItIs) {
  const QPoint start = window_.pos();
  mouse_.Press({20, 20}, Qt::RightButton);
  mouse_.Move({50, 40});
  mouse_.Release({50, 40}, Qt::RightButton);
  EXPECT_EQ(window_.pos(), start);
}

TEST_F(CoolFormDrag, PressStillReachesTheProgramsHandlers) {
  int downs = 0, ups = 0;
  // The card uses the left press for dragging, yet must still pass it on, once for the press and
  // once for the release.
  card_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  card_->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  mouse_.Press({20, 20});
  mouse_.Release({20, 20});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

} // namespace

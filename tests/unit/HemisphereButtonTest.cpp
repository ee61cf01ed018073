// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/THemisphereButton.h"
#include "qt/ControlSurface.h"

#include "Controls.h"
#include "Mouse.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <vector>

namespace {

TEST(HemisphereButtonHitTest, CountsOnlyTheEllipseInsideTheBevels) {
  // The about window's buttons: 41 x 31 with one bevel of width 2, so the ellipse has
  // semi-axes 18.5 and 13.5 around the centre (20.5, 15.5).
  struct Case {
    int x, y;
    bool inside;
  };
  // The axis points fit a test of pixel centres: column 2 has its centre at 2.5, 18 from the
  // middle and within 18.5, while column 1 is 19 away. Likewise row 2 is 13 from the middle and
  // within 13.5, and row 1 is 14 away.
  const std::vector<Case> cases = {
      {20, 15, true},                                                    // centre
      {0, 0, false},   {40, 0, false},  {0, 30, false}, {40, 30, false}, // corners of the rectangle
      {5, 5, false},   {35, 25, false},                                  // inside the rectangle, off the ellipse
      {2, 15, true},   {1, 15, false},  {38, 15, true}, {39, 15, false}, // along the horizontal axis
      {20, 2, true},   {20, 1, false},  {20, 28, true}, {20, 29, false}, // along the vertical axis
      {0, 15, false},  {20, 0, false},                                   // on the bevel itself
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
  // An inset of 16 exceeds half the height, 15.5, so no ellipse remains and even the middle pixel
  // is outside.
  EXPECT_FALSE(THemisphereButton::InsideEllipse(41, 31, 16, 20, 15));
  EXPECT_FALSE(THemisphereButton::InsideEllipse(0, 0, 0, 0, 0));
}

// A bevel set to hbNone takes no room, and each drawn one adds the bevel width of 2, whether
// raised or lowered.
TEST(HemisphereButtonHitTest, InsetIsTheWidthOfEveryBevelDrawn) {
  THemisphereButton button(nullptr);
  button.SetBevelWidth(2);
  struct Case {
    THemiBevel outer, inner;
    int inset;
  };
  for (const Case& c : std::vector<Case>{
           {hbNone, hbNone, 0}, {hbLowered, hbNone, 2}, {hbNone, hbRaised, 2}, {hbRaised, hbLowered, 4}}) {
    button.SetBevelOuter(c.outer);
    button.SetBevelInner(c.inner);
    EXPECT_EQ(button.Inset(), c.inset);
  }
}

// Puts a button like the about window's into a real window and sends it mouse input there, so
// presses travel the same way as a user's. The button is declared after the window and so
// destroyed before it.
class HemisphereButtonClick : public testing::Test {
protected:
  void SetUp() override {
    window_.resize(80, 60);
    window_.Layer().Add(button_.get());
    button_->SetBounds(10, 10, 41, 31);
    button_->SetBevelOuter(hbLowered);
    button_->SetBevelInner(hbNone);
    button_->SetBevelWidth(2);
    button_->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, button_.get());
      ++clicks_;
    };
    window_.show();
    // A fatal failure here keeps the test body from running against a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  // Points in the window's coordinates.
  static constexpr QPoint kCentre{30, 25};
  // With the button at (10, 10) this is its own pixel (1, 1): within the 41 x 31 rectangle but
  // outside the ellipse.
  static constexpr QPoint kOnButtonOffEllipse{11, 11};
  static constexpr QPoint kAway{75, 55};

  LayerWindow window_;
  std::unique_ptr<THemisphereButton> button_ = std::make_unique<THemisphereButton>(nullptr);
  int clicks_ = 0;
  Mouse mouse_{window_};
};

TEST_F(HemisphereButtonClick, PressAndReleaseOnTheButtonClicksOnce) {
  mouse_.Press(kCentre);
  EXPECT_TRUE(button_->IsDown());
  EXPECT_EQ(clicks_, 0);
  // Released a little off the centre, at (25, 18) in the button, to show that a click needs the
  // same button and not the same point.
  mouse_.Release(kCentre + QPoint(5, 3));
  EXPECT_FALSE(button_->IsDown());
  EXPECT_EQ(clicks_, 1);
}

// The button keeps following the cursor while the mouse button is held, so leaving the ellipse
// only lifts the face; coming back presses it again and the release still clicks.
TEST_F(HemisphereButtonClick, LooksPressedOnlyWhileTheCursorIsOnIt) {
  mouse_.Press(kCentre);
  mouse_.Move(kAway);
  EXPECT_FALSE(button_->IsDown());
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
  // Returning after the release must not press the face again, which shows that the release ended
  // the tracking.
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
  // Moving onto the face with the mouse button held does not start a press, because only the point
  // of the press itself counts.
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
  const QImage up = Render(*button_);
  mouse_.Press(kCentre);
  const QImage down = Render(*button_);
  mouse_.Release(kCentre);
  EXPECT_NE(up, down);
  // Rendering the same image again shows that the difference came from the press and that nothing
  // of it stays behind.
  EXPECT_EQ(Render(*button_), up);
}

} // namespace

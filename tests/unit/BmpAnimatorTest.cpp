// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TBmpAnimator.h"
#include "qt/Convert.h"

#include "Controls.h"
#include "Polling.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the frame order, timer interval and painting of TBmpAnimator. The fixture's animator is
// disabled in SetUp, so that frames advance by explicit Tick calls and Run can record an exact
// sequence. One test switches the timer on and polls for a change instead. The painting tests cut
// a strip of solid colours into frames, render the control to an image and tell the frame shown by
// its pixel colour.
class BmpAnimatorTest : public testing::Test {
protected:
  void SetUp() override {
    animator_.SetEnabled(false);
    // Frames 0 to 4, as many as SolidStrip has colours; a test with a shorter strip has to lower
    // this.
    animator_.SetMax(4);
  }

  std::vector<int> Run(int ticks) {
    // The frame before the first tick is recorded too, so Run(5) returns six entries. The animator
    // is not reset, and a second Run carries on from where the first ended.
    std::vector<int> frames{animator_.CurrentFrame()};
    for (int i = 0; i < ticks; ++i) {
      animator_.Tick();
      frames.push_back(animator_.CurrentFrame());
    }
    return frames;
  }

  TBmpAnimator animator_{nullptr};
};

// Each row lists 21 frames: the start and 20 ticks. Going forward and back shows each end once per
// turn, so 0..4 repeats after 8 ticks and 1..3 after 4. Backward from 0 wraps to 4 on its first
// tick, and a range of one frame stays put.
TEST_F(BmpAnimatorTest, FrameOrderOfEachDirection) {
  struct Case {
    TAnimDirection direction;
    int min, max;
    std::vector<int> frames;
  };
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

// At 4 a forward step would leave the range, so the first tick already turns to 3. That run ends
// on 1, climbing again after its turn at 0.
TEST_F(BmpAnimatorTest, ForwardAndBackStartsForwardFromItsPosition) {
  animator_.SetDirection(tdFwdBack);
  animator_.SetPosition(4);
  EXPECT_EQ(Run(5), (std::vector<int>{4, 3, 2, 1, 0, 1}));
  animator_.SetPosition(2);
  EXPECT_EQ(Run(4), (std::vector<int>{2, 3, 4, 3, 2}));
}

TEST(BmpAnimatorNextFrame, AFrameOutsideTheRangeIsBroughtBackIntoIt) {
  int step = 1;
  EXPECT_EQ(TBmpAnimator::NextFrame(9, step, 0, 4, tdForward), 0);
  EXPECT_EQ(TBmpAnimator::NextFrame(-3, step, 0, 4, tdBackward), 4);
  // The frame counts as having stood on 4 and turned there, which gives 3. The step is passed by
  // reference and comes back as -1 for the next call.
  EXPECT_EQ(TBmpAnimator::NextFrame(9, step, 0, 4, tdFwdBack), 3);
  EXPECT_EQ(step, -1);
  // With min 5 above max 2 there is no range to move in, and the result is min.
  EXPECT_EQ(TBmpAnimator::NextFrame(3, step, 5, 2, tdFwdBack), 5);
}

// The interval is 1000 / speed in whole milliseconds, so speed 3 gives 333. Speed 5000 would round
// down to 0, which means stopped, and is raised to 1. Zero or negative speeds and a disabled
// animator give 0.
TEST_F(BmpAnimatorTest, TimerRunsWhileEnabledAtOneTickPerSpeedPerSecond) {
  struct Case {
    int speed;
    bool enabled;
    int interval;
  };
  for (const Case& c : std::vector<Case>{{1, true, 1000},
                                         {4, true, 250},
                                         {3, true, 333},
                                         {5000, true, 1},
                                         {0, true, 0},
                                         {-2, true, 0},
                                         {1, false, 0}}) {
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
  ASSERT_FALSE(animator_.Showing());
  // Several ticks may pass between two polls, so any frame but 0 will do.
  EXPECT_TRUE(WaitFor([&] { return animator_.CurrentFrame() != 0; }));
}

// A vertical strip of five solid frames of 10 x 6, each its own colour.
const std::vector<QColor> kFrameColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

TPicture SolidStrip() {
  QImage strip(10, 30, QImage::Format_RGB32);
  // Frame i fills rows 6 * i to 6 * i + 5, so frame 3 lies in rows 18 to 23.
  for (int i = 0; i < 5; ++i)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) strip.setPixelColor(x, i * 6 + y, kFrameColours[i]);
  return TPicture::FromBitmap(ToBitmap(strip));
}

TEST_F(BmpAnimatorTest, RepaintShowsTheCurrentFrameNotTheFirst) {
  animator_.SetBitmap(SolidStrip());
  animator_.SetNumFrames(5);
  animator_.SetOrientation(toVertical);
  animator_.SetDirection(tdFwdBack);
  animator_.SetSize(10, 6);
  // Rendering once before the ticks makes the later render prove that the picture follows the
  // frame.
  EXPECT_EQ(Render(animator_).pixelColor(5, 3), kFrameColours[0]);
  Run(6); // 1, 2, 3, 4, 3, 2
  ASSERT_EQ(animator_.CurrentFrame(), 2);
  const QImage shown = Render(animator_);
  // Opposite corners are compared because a cut that is off by one row would show a neighbouring
  // colour at one of them.
  EXPECT_EQ(shown.pixelColor(0, 0), kFrameColours[2]);
  EXPECT_EQ(shown.pixelColor(9, 5), kFrameColours[2]);
}

TEST_F(BmpAnimatorTest, CentredFrameOnItsBackgroundColour) {
  animator_.SetBitmap(SolidStrip());
  animator_.SetNumFrames(5);
  animator_.SetCenter(true);
  animator_.SetColor(clBlack);
  animator_.SetTransparent(false);
  // A 10 x 6 frame centred in 20 x 12 starts at (5, 3) and ends at (14, 8). The pixels tested lie
  // on those corners and just outside them.
  animator_.SetSize(20, 12);
  Run(3);
  const QImage shown = Render(animator_);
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
  animator_.SetBitmap(TPicture::FromBitmap(ToBitmap(strip)));
  animator_.SetNumFrames(3);
  animator_.SetOrientation(toHorizontal);
  // Three frames are numbered 0 to 2; two ticks reach the last, cut from columns 20 to 29.
  animator_.SetMax(2);
  animator_.SetSize(10, 4);
  Run(2);
  const QImage shown = Render(animator_);
  EXPECT_EQ(shown.pixelColor(0, 0), kFrameColours[2]);
  EXPECT_EQ(shown.pixelColor(9, 3), kFrameColours[2]);
}

} // namespace

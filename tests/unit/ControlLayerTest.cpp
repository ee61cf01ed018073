// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlLayer.h"
#include "backend/Canvas.h"
#include "controls/TControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A surface that only records what the layer asks of it.
class RecordingSurface : public TLayerSurface {
public:
  // Requests for a later repaint and for an immediate one go into separate lists, so a test can
  // tell which of them the layer made.
  void Invalidate(const TRect& area) override { invalidated.push_back(area); }
  void PaintNow(const TRect& area) override { paintedNow.push_back(area); }
  void ShowCursor(TCursor cursor) override { cursor_ = cursor; }
  // A test that flips this flag also has to call ShowingChanged on the layer, as a real surface
  // would when its window appears or goes.
  bool Showing() const override { return showing; }
  double DevicePixelRatio() const override { return 1; }
  // The same size as the fixture's board, so a point outside the board is outside the surface too.
  TSize Size() const override { return {200, 100}; }
  TWindowFrame* Frame() const override { return nullptr; }

  std::vector<TRect> invalidated;
  std::vector<TRect> paintedNow;
  TCursor cursor_ = crDefault;
  bool showing = true;
};

// A control that writes what reaches it into a log shared by the test's controls.
class LoggingControl : public TControl {
public:
  // The log is kept by reference and has to outlive the control. Mouse events are logged through
  // the public handlers, with the coordinates a program would receive; paint, enter and leave are
  // logged by overriding the virtual methods.
  LoggingControl(std::string name, std::vector<std::string>& log)
      : TControl(nullptr), name_(std::move(name)), log_(log) {
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Log("down", x, y); };
    OnMouseMove = [this](TObject*, TShiftState, int x, int y) { Log("move", x, y); };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Log("up", x, y); };
    OnClick = [this](TObject*) { log_.push_back(name_ + " click"); };
  }

protected:
  void Paint(TCanvas&) override { log_.push_back(name_ + " paint"); }
  void MouseEnter(bool) override { log_.push_back(name_ + " enter"); }
  void MouseLeave() override { log_.push_back(name_ + " leave"); }

private:
  void Log(const char* what, int x, int y) {
    // A press at (25, 25) on the piece, which lies at (20, 20), is logged as "piece down 5,5".
    log_.push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
  }

  std::string name_;
  std::vector<std::string>& log_;
};

// A canvas that records how the layer places a control on it.
class PlacingCanvas : public TCanvas {
public:
  void DrawPicture(TPoint, const TPicture&, int, bool) override {}
  void DrawPicturePart(TPoint, const TPicture&, int, bool, const TRect&) override {}
  void FillRect(const TRect&, TColor) override {}
  void FrameRect(const TRect&, TColor) override {}
  void Frame3D(TRect&, TColor, TColor, int) override {}
  void Bevel(TRect&, TBevelCut, int, TColor) override {}
  void DrawText(TPoint, std::string_view, const TFont&, TColor) override {}
  void DrawTextCentred(const TRect&, std::string_view, const TFont&, TColor) override {}
  void DrawCaption(const TRect&, std::string_view) override {}
  void SetSmooth(bool) override {}
  void ShadeRing(const TRect&, int, TColor, TColor) override {}
  void FillButtonFace(const TRect&, TColor, bool, bool) override {}
  void StrokeEllipse(const TRect&, TColor) override {}
  // Only saving, restoring, moving the origin and clipping are recorded; the drawing calls above
  // do nothing, because the controls under test paint into the log instead.
  void Save() override { steps.push_back("save"); }
  void Restore() override { steps.push_back("restore"); }
  void Translate(int dx, int dy) override {
    steps.push_back("translate " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void RotateAbout(double, double, double) override {}
  void ClipTo(const TRect& r) override {
    // Only the size of the clip is kept; the position of the control shows in the translate step
    // before it.
    steps.push_back("clip " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
  }

  std::vector<std::string> steps;
};

TNativeMouseEvent At(TNativeMouseAction action, TPoint at, TShiftState held, TMouseButton button = mbLeft) {
  TNativeMouseEvent event;
  event.action = action;
  event.button = button;
  event.shift = held;
  event.at = at;
  // The global position is 1000 away from the layer position on both axes, so a mix-up of the two
  // would show at once in the logged coordinates.
  event.global = {at.x + 1000, at.y + 1000};
  return event;
}

class ControlLayerTest : public testing::Test {
protected:
  ControlLayerTest() {
    // The board below, a piece on it, and a button made last that overlaps the piece.
    board_->SetBounds(0, 0, 200, 100);
    piece_->SetBounds(20, 20, 40, 40);
    button_->SetBounds(50, 50, 30, 30);
    // Added in the order they were made, from bottom to top. The piece covers 20 to 59 on both
    // axes and the button 50 to 79, so they share 50 to 59.
    for (TControl* c : {board_.get(), piece_.get(), button_.get()}) layer_.Add(c);
    // Setting up leaves traces of its own; clearing them lets a test compare the whole log and the
    // whole list of areas.
    log_.clear();
    surface_.invalidated.clear();
  }

  // The held state describes the buttons after the event: a press includes the button going down,
  // and a release leaves out the one coming up.
  void Press(TPoint at, TShiftState held = ssLeft, TMouseButton button = mbLeft) {
    layer_.Pointer(At(TNativeMouseAction::Press, at, held, button));
  }
  // With the default state this is a drag with the left button; a test of plain hovering passes 0.
  void Move(TPoint at, TShiftState held = ssLeft) { layer_.Pointer(At(TNativeMouseAction::Move, at, held)); }
  void Release(TPoint at, TShiftState held = 0, TMouseButton button = mbLeft) {
    layer_.Pointer(At(TNativeMouseAction::Release, at, held, button));
  }

  // Members are destroyed in reverse order, so the controls go first, while the layer, its surface
  // and the log they write to still exist.
  std::vector<std::string> log_;
  RecordingSurface surface_;
  TControlLayer layer_{surface_};
  std::unique_ptr<LoggingControl> board_ = std::make_unique<LoggingControl>("board", log_);
  std::unique_ptr<LoggingControl> piece_ = std::make_unique<LoggingControl>("piece", log_);
  std::unique_ptr<LoggingControl> button_ = std::make_unique<LoggingControl>("button", log_);
};

// Right and bottom edges are exclusive: (59, 59) is in both piece and button and goes to the
// button on top, (60, 60) is in the button alone, and (200, 50) is just past the board.
TEST_F(ControlLayerTest, ThePointerFindsTheTopmostVisibleControlByItsWholeRectangle) {
  struct Case {
    TPoint at;
    TControl* expected;
  };
  const Case cases[] = {
      {{55, 55}, button_.get()}, {{25, 25}, piece_.get()}, {{59, 59}, button_.get()}, {{60, 60}, button_.get()},
      {{150, 90}, board_.get()}, {{200, 50}, nullptr},     {{-1, 10}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(layer_.ControlAt(c.at), c.expected) << c.at.x << "," << c.at.y;
  button_->SetVisible(false);
  EXPECT_EQ(layer_.ControlAt({55, 55}), piece_.get()) << "a hidden control is passed over";
}

// While captured, the piece gets coordinates relative to itself even from outside: (150, 90)
// becomes 130,70. The right press at (55, 55) lands on the button but still goes to the piece.
// Enter and leave for the other controls wait until the last button is up, and no click follows as
// that release is off the piece.
TEST_F(ControlLayerTest, ThePressedControlHasEveryMoveAndTheReleaseUntilTheButtonsAreUp) {
  Press({25, 25});
  Move({150, 90});
  // A second button pressed and released elsewhere keeps the capture with the piece.
  Press({55, 55}, ssLeft | ssRight, mbRight);
  Release({55, 55}, ssLeft, mbRight);
  // No button is held any more, so the capture ends here; the pointer is over the board, which is
  // entered at once without a further move.
  Release({190, 95});
  Move({55, 55}, 0);
  const std::vector<std::string> expected = {
      "piece enter", "piece down 5,5", "piece move 130,70", "piece down 35,35", "piece up 35,35",  "piece up 170,75",
      "piece leave", "board enter",    "board leave",       "button enter",     "button move 5,5",
  };
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(layer_.Captured(), nullptr);
}

TEST_F(ControlLayerTest, AClickNeedsThePressAndTheReleaseOnTheControl) {
  Press({55, 55});
  Release({56, 56});
  Press({55, 55});
  Release({150, 90});
  // Only the first pair counts. The second release lies over the board, outside the button.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "button click"), 1);
}

TEST_F(ControlLayerTest, APressAfterALostReleaseGoesWhereThePointerIs) {
  // The window system took the release, as when it moved the window.
  Press({25, 25});
  log_.clear();
  // The held state names only the button now going down, so no earlier press can still be in
  // progress. In the capture test above the left button was still held beside the right one, and
  // the capture stayed.
  Press({55, 55});
  EXPECT_EQ(layer_.Captured(), button_.get());
  EXPECT_EQ(log_.back(), "button down 5,5");
}

TEST_F(ControlLayerTest, TheCursorIsTheHoveredControlsAndFollowsItsChanges) {
  piece_->SetCursor(crHandPoint);
  Move({25, 25}, 0);
  EXPECT_EQ(surface_.cursor_, crHandPoint);
  Move({150, 90}, 0);
  EXPECT_EQ(surface_.cursor_, crDefault);
  board_->SetCursor(crCross);
  // The board is under the pointer, so its new cursor reaches the surface without waiting for a
  // move.
  EXPECT_EQ(surface_.cursor_, crCross);
  layer_.PointerLeft();
  // Leaving the surface brings back the default, although the board keeps its own cursor setting.
  EXPECT_EQ(surface_.cursor_, crDefault);
}

TEST_F(ControlLayerTest, AMovedControlAsksForItsOldAndNewPlacesAndAHiddenOneForNothingMore) {
  piece_->SetLeft(30);
  // Both places are needed: the old one to uncover what lay beneath, the new one to draw the
  // piece.
  const std::vector<TRect> moved = {TRect::FromSize(20, 20, 40, 40), TRect::FromSize(30, 20, 40, 40)};
  EXPECT_EQ(surface_.invalidated, moved);
  surface_.invalidated.clear();
  piece_->SetVisible(false);
  piece_->SetLeft(40);
  piece_->Invalidate();
  piece_->Repaint();
  // The single area comes from hiding the piece; moving, invalidating and repainting it afterwards
  // add nothing.
  EXPECT_EQ(surface_.invalidated, std::vector<TRect>{TRect::FromSize(30, 20, 40, 40)});
  EXPECT_TRUE(surface_.paintedNow.empty());
  // The area is left, top, right, bottom in the button's own coordinates. Cut to its 30 x 30 it
  // becomes 0,10 to 30,12, and moved by (50, 50) it is 30 x 2 at (50, 60).
  button_->Invalidate({-5, 10, 100, 12});
  EXPECT_EQ(surface_.invalidated.back(), TRect::FromSize(50, 60, 30, 2)) << "clipped to the control";
}

TEST_F(ControlLayerTest, PaintsWhatReachesTheAreaInCreationOrderEachPlacedAndClipped) {
  std::vector<std::string> painted;
  layer_.ForEachToPaint(TRect::FromSize(55, 55, 2, 2), [&](TControl& c) { painted.push_back(c.Name()); });
  EXPECT_EQ(painted.size(), 3u);
  log_.clear();
  PlacingCanvas canvas;
  // This area touches only the board, while the one at (55, 55) touches all three.
  layer_.ForEachToPaint(TRect::FromSize(100, 80, 5, 5), [&](TControl& c) { TControlLayer::PaintControl(c, canvas); });
  EXPECT_EQ(log_, std::vector<std::string>{"board paint"});
  log_.clear();
  layer_.ForEachToPaint(TRect::FromSize(55, 55, 2, 2), [&](TControl& c) { TControlLayer::PaintControl(c, canvas); });
  EXPECT_EQ(log_, (std::vector<std::string>{"board paint", "piece paint", "button paint"}));
  // The button is painted last, so the final four steps are its own. Save and restore around them
  // keep its origin and clip from carrying over to whatever is painted next.
  const std::vector<std::string> button = {"save", "translate 50,50", "clip 30x30", "restore"};
  EXPECT_EQ(std::vector<std::string>(canvas.steps.end() - 4, canvas.steps.end()), button);
}

TEST_F(ControlLayerTest, ControlsComeAndGoWithTheSurfaceAndOutliveIt) {
  surface_.showing = false;
  layer_.ShowingChanged();
  EXPECT_FALSE(piece_->Showing());
  surface_.showing = true;
  layer_.ShowingChanged();
  EXPECT_TRUE(piece_->Showing());
  // The control takes itself off the layer as it is destroyed, and the place it covered is asked
  // for so that the board shows there again.
  piece_.reset();
  EXPECT_EQ(layer_.Controls().size(), 2u);
  EXPECT_EQ(surface_.invalidated.back(), TRect::FromSize(20, 20, 40, 40)) << "a destroyed control leaves a hole";
  {
    RecordingSurface other;
    TControlLayer gone(other);
    // Adding the button here removes it from the fixture's layer, which is left with the board. At
    // the end of the block this layer is destroyed before its surface, while the button lives on.
    gone.Add(button_.get());
    EXPECT_EQ(layer_.Controls().size(), 1u) << "a control lies on one layer at a time";
  }
  // The dying layer has to clear the pointer its controls keep, or the button would later call
  // into a destroyed layer.
  EXPECT_EQ(button_->Layer(), nullptr);
  EXPECT_FALSE(button_->Showing());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TCoolForm.h"
#include "definitions/DefinitionError.h"
#include "definitions/FormMembers.h"
#include "forms/TForm.h"
#include "graphics/RegionData.h"
#include "qt/ControlSurface.h"
#include "qt/QtWindow.h"

#include "Mouse.h"

#include "Controls.h"
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks that region data given to a TCoolForm as Mask2 shapes the window the card lies in, and
// that dragging the card moves that window. BuildMask2 encodes these rectangles, SetMask2 or a
// definition hands them to the card, and the result is read back from the card's Region and the
// native window's mask. Shapes are compared as QRegion values, and the drag tests use a window
// that is really on screen.
const std::vector<RegionRect> kCardRects = {{2, 0, 4, 1}, {6, 0, 8, 1}, {1, 1, 9, 5}, {2, 5, 8, 6}};

QRegion RegionOf(const std::vector<RegionRect>& rects) {
  QRegion region;
  // Right and bottom are exclusive, while QRect takes a width and a height: {2, 0, 4, 1} covers
  // the points 2 and 3 of row 0. Joined into a region, two lists compare equal however they divide
  // the same shape.
  for (const RegionRect& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return region;
}

QRegion RegionOf(const std::vector<TRect>& rects) {
  QRegion region;
  for (const TRect& r : rects) region += ToQRect(r);
  return region;
}

// The kind name passed to TForm has to match the one in the definition text. CoolForm1 is filled
// by BuildFrom and stays null in tests that insert a card by hand.
class CardForm : public TForm {
public:
  CardForm() : TForm(nullptr, "TCardForm", "card.form") {}
  TCoolForm* CoolForm1 = nullptr;

protected:
  void DeclareMembers(TFormMembers& members) override { members.Field("CoolForm1", CoolForm1); }
};

class CoolFormTest : public testing::Test {
protected:
  // A card made on its own and placed in a window afterwards.
  TCoolForm* PlaceInForm(std::unique_ptr<TCoolForm>& card) {
    // The unique_ptr in the test body keeps the ownership, so the card is destroyed before the
    // fixture's form.
    form_.InsertChild(card.get());
    return card.get();
  }

  CardForm form_;
};

TEST_F(CoolFormTest, RegionDataShapesTheWindow) {
  auto card = std::make_unique<TCoolForm>(nullptr);
  PlaceInForm(card)->SetMask2(BuildMask2(kCardRects));
  EXPECT_EQ(RegionOf(card->Region()), RegionOf(kCardRects));
  EXPECT_TRUE(RegionOf(card->Region()).contains(QPoint(2, 0)));
  // Row 0 has a gap between its two rectangles, at columns 4 and 5.
  EXPECT_FALSE(RegionOf(card->Region()).contains(QPoint(4, 0)));
  EXPECT_FALSE(RegionOf(card->Region()).contains(QPoint(9, 1)));
  EXPECT_EQ(QtWindowOf(form_).mask(), RegionOf(kCardRects));
}

TEST_F(CoolFormTest, RegionLoadedBeforeThePlacementShapesTheWindowItLandsIn) {
  auto card = std::make_unique<TCoolForm>(nullptr);
  card->SetMask2(BuildMask2(kCardRects));
  EXPECT_TRUE(QtWindowOf(form_).mask().isEmpty());
  // Placing the card is what applies the shape it already holds; until then the window has no
  // mask.
  PlaceInForm(card);
  EXPECT_EQ(QtWindowOf(form_).mask(), RegionOf(kCardRects));
}

TEST_F(CoolFormTest, ZeroLengthMeansNoShape) {
  auto card = std::make_unique<TCoolForm>(nullptr);
  PlaceInForm(card)->SetMask2(BuildMask2(kCardRects));
  // Four zero bytes are valid data and take an existing shape away again. An empty mask in Qt
  // means that the window is not shaped.
  card->SetMask2(std::string(4, '\0'));
  EXPECT_TRUE(card->Region().empty());
  EXPECT_TRUE(QtWindowOf(form_).mask().isEmpty());
}

TEST_F(CoolFormTest, MalformedRegionDataIsRefused) {
  TCoolForm card(nullptr);
  std::string truncated = BuildMask2(kCardRects);
  truncated.resize(truncated.size() - 3);
  EXPECT_THROW(card.SetMask2(truncated), ERegionError);
  // Two bytes are too few even for the length, so they are refused, unlike the four zero bytes
  // above.
  EXPECT_THROW(card.SetMask2(std::string(2, '\0')), ERegionError);
}

// The bytes as a definition writes them: two upper-case hex digits each.
std::string UpperHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The high digit comes first. Reading the bytes as unsigned keeps those from 0x80 up from giving
  // a negative index.
  for (const unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 0xF]};
  return hex;
}

std::string CardDefinition(const std::string& mask) {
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
         "      " +
         UpperHex(mask) +
         "\n"
         "    }\n"
         "  end\n"
         "end\n";
}

TEST_F(CoolFormTest, PlacedInAWindowItTakesTheBorderAwayAndSitsAtTheCorner) {
  CardForm form;
  form.BuildFrom("card.form", CardDefinition(BuildMask2(kCardRects)));
  ASSERT_NE(form.CoolForm1, nullptr);
  EXPECT_EQ(form.BorderStyle(), bsNone);
  EXPECT_EQ(form.CoolForm1->BoundsRect(), TRect::FromSize(0, 0, 10, 6));
  EXPECT_EQ(QtWindowOf(form).mask(), RegionOf(kCardRects));
  QtWindowOf(form).show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(form)));
  // Checked again once the window is exposed, because the shape has to survive the window being
  // shown.
  EXPECT_EQ(QtWindowOf(form).mask(), RegionOf(kCardRects));
  form.CoolForm1->SetLeft(4);
  // The corner position holds for later moves too, not only while the definition is read.
  EXPECT_EQ(form.CoolForm1->BoundsRect(), TRect::FromSize(0, 0, 10, 6));
}

TEST_F(CoolFormTest, MalformedRegionInADefinitionNamesTheLine) {
  CardForm form;
  std::string bad = BuildMask2(kCardRects);
  // Changing one byte keeps the hex digits well formed, so the error has to come from Mask2
  // refusing its data and not from the reader's syntax check.
  bad[0] = char(bad[0] + 16);
  try {
    form.BuildFrom("card.form", CardDefinition(bad));
    FAIL() << "the definition was accepted";
  } catch (const EDefinitionError& e) {
    const std::string message = e.what();
    // The line reported is that of the property, not the one below it that holds the digits.
    EXPECT_NE(message.find("line 10"), std::string::npos) << message;
    EXPECT_NE(message.find("Mask2"), std::string::npos) << message;
  }
}

class CoolFormDrag : public testing::Test {
protected:
  void SetUp() override {
    window_.BuildFrom("card.form", "object CardForm: TCardForm\n"
                                   "  ClientWidth = 120\n"
                                   "  ClientHeight = 80\n"
                                   "  object CoolForm1: TCoolForm\n"
                                   "    Width = 120\n"
                                   "    Height = 80\n"
                                   "  end\n"
                                   "end\n");
    card_ = window_.CoolForm1;
    QtWindowOf(window_).setGeometry(100, 100, 120, 80);
    QtWindowOf(window_).show();
    // If the window never appears, this failure in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(window_)));
  }

  CardForm window_;
  TCoolForm* card_ = nullptr;
  Mouse mouse_{QtWindowOf(window_)};
};

TEST_F(CoolFormDrag, LeftDragMovesTheWindowUntilRelease) {
  const QPoint start = QtWindowOf(window_).pos();
  mouse_.Press({20, 20});
  mouse_.Move({50, 40});
  EXPECT_EQ(QtWindowOf(window_).pos(), start + QPoint(30, 20));
  // The window has moved under the cursor; the same spot of the card is now further right.
  mouse_.Move({10, 20});
  // Positions are relative to the window, which has already moved by (30, 20). The spot held is
  // (20, 20), so (10, 20) means 10 to the left: 30 - 10 leaves 20 across, and 20 down is
  // unchanged.
  EXPECT_EQ(QtWindowOf(window_).pos(), start + QPoint(20, 20));
  mouse_.Release({10, 20});
  // The position is taken after the release, so a later move has to leave it exactly as it is.
  const QPoint dropped = QtWindowOf(window_).pos();
  mouse_.Move({60, 60});
  EXPECT_EQ(QtWindowOf(window_).pos(), dropped);
}

TEST_F(CoolFormDrag, RightDragLeavesTheWindowWhereItIs) {
  const QPoint start = QtWindowOf(window_).pos();
  mouse_.Press({20, 20}, Qt::RightButton);
  // The same path as the first step of the left drag, which moved the window by (30, 20).
  mouse_.Move({50, 40});
  mouse_.Release({50, 40}, Qt::RightButton);
  EXPECT_EQ(QtWindowOf(window_).pos(), start);
}

// The card uses the left press for dragging, yet the handlers still have to run, and once each.
TEST_F(CoolFormDrag, PressStillReachesTheProgramsHandlers) {
  int downs = 0, ups = 0;
  card_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  card_->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  mouse_.Press({20, 20});
  mouse_.Release({20, 20});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

} // namespace

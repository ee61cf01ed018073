// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RegionData.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Region data laid out field by field, so a test can break any one of them.
struct Mask2 {
  std::optional<uint32_t> length; // default: what the other fields need
  uint32_t headerSize = 32;
  uint32_t type = 1;
  // Left unset, count and listSize follow rects, so setting one of them makes it disagree with the
  // real list.
  std::optional<uint32_t> count;
  std::optional<uint32_t> listSize;
  // Right and bottom edges are exclusive. The box is exactly the outer edge of the three
  // rectangles below, which touch it without crossing it.
  RegionRect bounds{8, 1, 382, 239};
  std::vector<RegionRect> rects{{8, 1, 382, 100}, {8, 100, 50, 239}, {60, 100, 382, 239}};
  // Bytes cut from the end after the length has been written, so the length still claims the full
  // size; extra is appended after the cut.
  std::size_t chop = 0;
  std::string extra;

  std::string Bytes() const {
    std::string out;
    auto u32 = [&](uint32_t v) {
      for (int s = 0; s < 32; s += 8) out.push_back(char((v >> s) & 0xFF));
    };
    auto rect = [&](const RegionRect& r) {
      u32(uint32_t(r.left));
      u32(uint32_t(r.top));
      u32(uint32_t(r.right));
      u32(uint32_t(r.bottom));
    };
    const uint32_t n = uint32_t(rects.size());
    // The length leaves out its own 4 bytes: three rectangles give 32 + 48 = 80 in data of 84
    // bytes. The 32 are four numbers and the bounding box.
    u32(length.value_or(32 + 16 * n));
    u32(headerSize);
    u32(type);
    u32(count.value_or(n));
    u32(listSize.value_or(16 * n));
    rect(bounds);
    for (const RegionRect& r : rects) rect(r);
    out.resize(out.size() - std::min(chop, out.size()));
    out += extra;
    return out;
  }
};

std::string ParseError(const std::string& data) {
  try {
    ParseMask2(data);
  } catch (const ERegionError& e) {
    return e.what();
  }
  return "(no error)";
}

// Starts from a fresh valid region each time, so an error can only come from the change made to
// it.
template <typename Change> std::string With(Change change) {
  Mask2 m;
  change(m);
  return m.Bytes();
}

} // namespace

TEST(RegionData, ParsesAValidRegion) {
  const std::optional<RegionData> region = ParseMask2(Mask2{}.Bytes());
  ASSERT_TRUE(region);
  EXPECT_EQ(region->bounds, (RegionRect{8, 1, 382, 239}));
  EXPECT_EQ(region->rects, Mask2{}.rects);
}

TEST(RegionData, ZeroLengthMeansNoRegion) {
  EXPECT_FALSE(ParseMask2(std::string(4, '\0')));
  // Bytes after a zero length are accepted, whereas two bytes too many after a length of 80 are an
  // error.
  EXPECT_FALSE(ParseMask2(std::string(9, '\0')));
}

TEST(RegionData, RefusesBrokenDataNamingTheField) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  };
  // Some cases break several rules, and the message fixes which check comes first: with a count of
  // 4 the list size of 48 is wrong too, yet the count must be named.
  const std::vector<Case> cases = {
      {"empty", "", "region data: 0 bytes is too short for the 4-byte length"},
      {"cut inside the length", std::string(3, '\x10'), "3 bytes is too short"},
      {"cut after the length", Mask2{}.Bytes().substr(0, 4), "length says 80 bytes follow, but only 0 do (too short)"},
      {"cut inside the header", Mask2{}.Bytes().substr(0, 18), "length says 80 bytes follow, but only 14 do"},
      {"cut inside the last rectangle", With([](Mask2& m) { m.chop = 1; }),
       "length says 80 bytes follow, but only 79 do (too short)"},
      {"trailing bytes", With([](Mask2& m) { m.extra = "xy"; }), "length says 80 bytes follow, but 82 do (too long)"},
      {"length below the header size", With([](Mask2& m) {
         // Dropping the rectangles and 4 header bytes leaves 28 bytes after the length, so the
         // length is true and only the header check can object.
         m.length = 28;
         m.rects.clear();
         m.chop = 4;
       }),
       "length 28 is too small for the 32-byte header"},
      {"header size 28", With([](Mask2& m) { m.headerSize = 28; }), "header size is 28, expected 32"},
      {"type 2", With([](Mask2& m) { m.type = 2; }), "type is 2, expected 1"},
      {"count larger than the data", With([](Mask2& m) { m.count = 4; }),
       "4 rectangles need 96 bytes, but length is 80"},
      {"count smaller than the data", With([](Mask2& m) { m.count = 2; }),
       "2 rectangles need 64 bytes, but length is 80"},
      // In 32-bit arithmetic 16 x 0x10000000 wraps to 0, which would fit an empty list.
      {"count that overflows", With([](Mask2& m) {
         // Clearing the list makes length 32 and the list size 0, so a wrapped product would agree
         // with both. The 4294967328 in the message is 16 x 268435456 plus the 32-byte header.
         m.count = 0x10000000u;
         m.rects.clear();
       }),
       "268435456 rectangles need 4294967328 bytes, but length is 32"},
      {"list size mismatch", With([](Mask2& m) { m.listSize = 32; }),
       "rectangle list size is 32, expected 48 for 3 rectangles"},
      {"empty bounding box", With([](Mask2& m) {
         m.bounds = {8, 239, 382, 1};
       }),
       "bounding box (8,239)-(382,1) is empty"},
      {"empty rectangle", With([](Mask2& m) {
         m.rects[1] = {10, 5, 9, 6};
       }),
       "rectangle 1 (10,5)-(9,6) is empty"},
      {"rectangle of no height", With([](Mask2& m) {
         // Top equals bottom, and with an exclusive bottom edge no row is covered.
         m.rects[2] = {60, 7, 70, 7};
       }),
       "rectangle 2 (60,7)-(70,7) is empty"},
      {"rectangle outside the box", With([](Mask2& m) {
         m.rects[0] = {0, 0, 400, 10};
       }),
       "rectangle 0 (0,0)-(400,10) lies outside the bounding box (8,1)-(382,239)"},
      {"rectangle just below the box", With([](Mask2& m) {
         m.rects[2] = {60, 100, 382, 240};
       }),
       "rectangle 2 (60,100)-(382,240) lies outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ParseError(c.data);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(RegionData, EveryTruncationIsRefused) {
  const std::string data = Mask2{}.Bytes();
  // Below 4 bytes the length itself is cut; from 4 to 83 it still claims 80 bytes. Both must
  // throw, because an empty result stands for no region.
  for (std::size_t length = 0; length < data.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    EXPECT_THROW(ParseMask2(data.substr(0, length)), ERegionError);
  }
}

TEST(RegionData, BuildThenParseGivesTheSameRectangles) {
  const std::vector<RegionRect> rects = {{38, 1, 41, 3}, {82, 1, 85, 3}, {-5, 3, 90, 10}, {0, 10, 20, 12}};
  const std::string data = BuildMask2(rects);
  EXPECT_EQ(data.size(), 4u + 32 + 16 * 4);
  const std::optional<RegionData> region = ParseMask2(data);
  ASSERT_TRUE(region);
  // The box takes the smallest left and top and the largest right and bottom of the list; -5 also
  // shows that negative coordinates survive storage.
  EXPECT_EQ(region->bounds, (RegionRect{-5, 1, 90, 12}));
  EXPECT_EQ(region->rects, rects);
}

TEST(RegionData, BuildOfNoRectanglesMeansNoRegion) {
  const std::string data = BuildMask2({});
  EXPECT_EQ(data, std::string(4, '\0'));
  EXPECT_FALSE(ParseMask2(data));
}

TEST(RegionData, MaskBecomesBandsOfRuns) {
  // Rows 0-1: a two-pixel tooth tip; row 2: two teeth; rows 3-4: the body; row 5 empty.
  const char* rows[] = {
      "..#.....", "..#.....", ".###.##.", "########", "########", "........", ".#......",
  };
  TBitmap32 mask(8, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) mask.Row(y)[x] = rows[y][x] == '#' ? PixelRgb(0, 0, 0) : PixelRgb(255, 255, 255);

  // Neighbouring rows with the same runs merge into one band, so rows 3 and 4 give {0, 3, 8, 5}.
  // Row 2 has two runs and gives two rectangles, left one first.
  const std::vector<RegionRect> expected = {
      {2, 0, 3, 2}, {1, 2, 4, 3}, {5, 2, 7, 3}, {0, 3, 8, 5}, {1, 6, 2, 7},
  };
  EXPECT_EQ(RegionRectsFromMask(mask, PixelRgb(0, 0, 0)), expected);
}

TEST(RegionData, MaskWithNothingInsideGivesNoRectangles) {
  EXPECT_TRUE(RegionRectsFromMask(TBitmap32(5, 5, PixelRgb(255, 255, 255)), PixelRgb(0, 0, 0)).empty());
  EXPECT_EQ(RegionRectsFromMask(TBitmap32(5, 5, PixelRgb(0, 0, 0)), PixelRgb(0, 0, 0)),
            (std::vector<RegionRect>{{0, 0, 5, 5}}));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RegionData.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Converts window shapes between RegionRect lists and their stored bytes, and derives such a list
// from a mask picture. RegionRectsFromMask yields the banded rectangles that BuildMask2
// serialises, and ParseMask2 reads the same layout back, throwing ERegionError at the first
// inconsistency. The layout is a length, a 32-byte header ending in the bounding box, then 16
// bytes per rectangle, with integers stored low byte first.
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRectangleType = 1;
constexpr uint32_t kRectSize = 16;
// N sits before the region block; the block's header and bounding box follow it.
constexpr size_t kLengthSize = 4;

[[noreturn]] void Fail(const std::string& what) { throw ERegionError("region data: " + what); }

// Does no bounds check: the caller must have made sure that four bytes exist at the offset.
// Reading through unsigned char keeps bytes of 0x80 and above from being sign-extended into the
// higher ones.
uint32_t ReadU32(std::string_view data, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + at;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

RegionRect ReadRect(std::string_view data, size_t at) {
  return {int32_t(ReadU32(data, at)), int32_t(ReadU32(data, at + 4)), int32_t(ReadU32(data, at + 8)),
          int32_t(ReadU32(data, at + 12))};
}

void PutU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

void PutRect(std::string& out, const RegionRect& r) {
  PutU32(out, uint32_t(r.left));
  PutU32(out, uint32_t(r.top));
  PutU32(out, uint32_t(r.right));
  PutU32(out, uint32_t(r.bottom));
}

std::string Describe(const RegionRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Edges may coincide, so a rectangle equal to the box counts as inside.
bool Inside(const RegionRect& r, const RegionRect& box) {
  return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
}

struct Run {
  int left;
  int right;
  bool operator==(const Run&) const = default;
};

} // namespace

std::optional<RegionData> ParseMask2(std::string_view data) {
  if (data.size() < kLengthSize) Fail(std::to_string(data.size()) + " bytes is too short for the 4-byte length");
  const uint32_t length = ReadU32(data, 0);
  if (length == 0) return std::nullopt;

  const uint64_t following = uint64_t(data.size() - kLengthSize);
  if (length > following)
    Fail("length says " + std::to_string(length) + " bytes follow, but only " + std::to_string(following) +
         " do (too short)");
  if (length < following)
    Fail("length says " + std::to_string(length) + " bytes follow, but " + std::to_string(following) +
         " do (too long)");
  // The length now equals the bytes present, so this check is what lets the fixed header reads
  // below, up to offset 35, go without checks of their own.
  if (length < kHeaderSize)
    Fail("length " + std::to_string(length) + " is too small for the " + std::to_string(kHeaderSize) + "-byte header");

  const uint32_t headerSize = ReadU32(data, 4);
  if (headerSize != kHeaderSize)
    Fail("header size is " + std::to_string(headerSize) + ", expected " + std::to_string(kHeaderSize));
  const uint32_t type = ReadU32(data, 8);
  if (type != kRectangleType) Fail("type is " + std::to_string(type) + ", expected " + std::to_string(kRectangleType));
  const uint32_t count = ReadU32(data, 12);
  // Summed in 64 bits: a count of 0x10000000 times 16 would wrap to 0 in 32 bits and pass as a
  // bare 32-byte header.
  const uint64_t expected = kHeaderSize + uint64_t(kRectSize) * count;
  if (expected != length)
    Fail(std::to_string(count) + " rectangles need " + std::to_string(expected) + " bytes, but length is " +
         std::to_string(length));
  const uint32_t listSize = ReadU32(data, 16);
  if (uint64_t(listSize) != uint64_t(kRectSize) * count)
    Fail("rectangle list size is " + std::to_string(listSize) + ", expected " +
         std::to_string(uint64_t(kRectSize) * count) + " for " + std::to_string(count) + " rectangles");

  RegionData region;
  region.bounds = ReadRect(data, 20);
  if (region.bounds.left >= region.bounds.right || region.bounds.top >= region.bounds.bottom)
    Fail("bounding box " + Describe(region.bounds) + " is empty");

  // The count has been matched against the bytes present, so the memory reserved stays in
  // proportion to the input.
  region.rects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The first rectangle starts at offset 4 + 32 = 36, the second at 52.
    const RegionRect r = ReadRect(data, kLengthSize + kHeaderSize + size_t(i) * kRectSize);
    if (r.left >= r.right || r.top >= r.bottom)
      Fail("rectangle " + std::to_string(i) + " " + Describe(r) + " is empty");
    if (!Inside(r, region.bounds))
      Fail("rectangle " + std::to_string(i) + " " + Describe(r) + " lies outside the bounding box " +
           Describe(region.bounds));
    region.rects.push_back(r);
  }
  return region;
}

std::string BuildMask2(const std::vector<RegionRect>& rects) {
  std::string out;
  if (rects.empty()) {
    PutU32(out, 0);
    return out;
  }
  // Starts from a real rectangle, because a default one at 0,0 would stretch the box to the
  // origin.
  RegionRect bounds = rects.front();
  for (const RegionRect& r : rects) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  const uint32_t count = uint32_t(rects.size());
  out.reserve(size_t(kLengthSize + kHeaderSize + kRectSize * count));
  // The length leaves out its own four bytes: two rectangles give 32 + 32 = 64, in an output of 68
  // bytes.
  PutU32(out, kHeaderSize + kRectSize * count);
  PutU32(out, kHeaderSize);
  PutU32(out, kRectangleType);
  PutU32(out, count);
  PutU32(out, kRectSize * count);
  PutRect(out, bounds);
  for (const RegionRect& r : rects) PutRect(out, r);
  return out;
}

std::vector<RegionRect> RegionRectsFromMask(const TBitmap32& image, TPixel inside) {
  // Alpha is forced to opaque here and on each pixel compared, so only the colour decides.
  const TPixel wanted = inside | 0xFF000000u;

  std::vector<RegionRect> rects;
  std::vector<Run> band;
  int bandTop = 0;
  auto closeBand = [&](int bottom) {
    for (const Run& run : band) rects.push_back({run.left, bandTop, run.right, bottom});
  };

  for (int y = 0; y < image.Height(); ++y) {
    const TPixel* line = image.Row(y);
    std::vector<Run> runs;
    for (int x = 0; x < image.Width();) {
      if ((line[x] | 0xFF000000u) != wanted) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.Width() && (line[x] | 0xFF000000u) == wanted) ++x;
      runs.push_back({start, x});
    }
    // Identical rows extend the open band. If rows 0 to 2 hold the run 1-4 and row 3 holds 2-4,
    // row 3 closes the rectangle (1,0)-(4,3) and opens a band with top 3. Rows without a match
    // form a band with no runs, which adds nothing when closed.
    if (runs == band) continue;
    // Must come before band and bandTop are replaced, since closeBand reads both.
    closeBand(y);
    band = std::move(runs);
    bandTop = y;
  }
  // The last band has no differing row after it, so the picture's height closes it.
  closeBand(image.Height());
  return rects;
}

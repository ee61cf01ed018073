// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RegionData.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRectangleType = 1;
constexpr uint32_t kRectSize = 16;
// N sits before the region block; the block's header and bounding box follow it.
constexpr qsizetype kLengthSize = 4;

[[noreturn]] void Fail(const std::string& what) { throw ERegionError("region data: " + what); }

uint32_t ReadU32(const QByteArray& data, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

RegionRect ReadRect(const QByteArray& data, qsizetype at) {
  return {int32_t(ReadU32(data, at)), int32_t(ReadU32(data, at + 4)), int32_t(ReadU32(data, at + 8)),
          int32_t(ReadU32(data, at + 12))};
}

void PutU32(QByteArray& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.append(char((v >> shift) & 0xFF));
}

void PutRect(QByteArray& out, const RegionRect& r) {
  PutU32(out, uint32_t(r.left));
  PutU32(out, uint32_t(r.top));
  PutU32(out, uint32_t(r.right));
  PutU32(out, uint32_t(r.bottom));
}

std::string Describe(const RegionRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

bool Inside(const RegionRect& r, const RegionRect& box) {
  return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
}

struct Run {
  int left;
  int right;
  bool operator==(const Run&) const = default;
};

} // namespace

std::optional<RegionData> ParseMask2(const QByteArray& data) {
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
  if (length < kHeaderSize)
    Fail("length " + std::to_string(length) + " is too small for the " + std::to_string(kHeaderSize) + "-byte header");

  const uint32_t headerSize = ReadU32(data, 4);
  if (headerSize != kHeaderSize)
    Fail("header size is " + std::to_string(headerSize) + ", expected " + std::to_string(kHeaderSize));
  const uint32_t type = ReadU32(data, 8);
  if (type != kRectangleType) Fail("type is " + std::to_string(type) + ", expected " + std::to_string(kRectangleType));
  const uint32_t count = ReadU32(data, 12);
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

  region.rects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const RegionRect r = ReadRect(data, kLengthSize + kHeaderSize + qsizetype(i) * kRectSize);
    if (r.left >= r.right || r.top >= r.bottom)
      Fail("rectangle " + std::to_string(i) + " " + Describe(r) + " is empty");
    if (!Inside(r, region.bounds))
      Fail("rectangle " + std::to_string(i) + " " + Describe(r) + " lies outside the bounding box " +
           Describe(region.bounds));
    region.rects.push_back(r);
  }
  return region;
}

QByteArray BuildMask2(const std::vector<RegionRect>& rects) {
  QByteArray out;
  if (rects.empty()) {
    PutU32(out, 0);
    return out;
  }
  RegionRect bounds = rects.front();
  for (const RegionRect& r : rects) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  const uint32_t count = uint32_t(rects.size());
  out.reserve(qsizetype(kLengthSize + kHeaderSize + kRectSize * count));
  PutU32(out, kHeaderSize + kRectSize * count);
  PutU32(out, kHeaderSize);
  PutU32(out, kRectangleType);
  PutU32(out, count);
  PutU32(out, kRectSize * count);
  PutRect(out, bounds);
  for (const RegionRect& r : rects) PutRect(out, r);
  return out;
}

std::vector<RegionRect> RegionRectsFromMask(const QImage& mask, QRgb inside) {
  const QImage image = mask.convertToFormat(QImage::Format_RGB32);
  const QRgb wanted = inside | 0xFF000000u;

  std::vector<RegionRect> rects;
  std::vector<Run> band;
  int bandTop = 0;
  auto closeBand = [&](int bottom) {
    for (const Run& run : band) rects.push_back({run.left, bandTop, run.right, bottom});
  };

  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::vector<Run> runs;
    for (int x = 0; x < image.width();) {
      if ((line[x] | 0xFF000000u) != wanted) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.width() && (line[x] | 0xFF000000u) == wanted) ++x;
      runs.push_back({start, x});
    }
    if (runs == band) continue;
    closeBand(y);
    band = std::move(runs);
    bandTop = y;
  }
  closeBand(image.height());
  return rects;
}

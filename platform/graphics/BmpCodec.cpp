// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/BmpCodec.h"

#include "graphics/PictureError.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
namespace {

// Converts between uncompressed BMP files held in strings and bitmaps in memory. Decoding checks
// the header fields against the file's length and fixed limits, then loads the palette if there is
// one, and only then allocates the picture and fills its rows. Both encoders write their headers
// through one helper and append the rows bottom first, padded to four bytes. Problems found along
// the way go through Fail, which throws EPictureError.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int64_t kMaxSide = 32768;
// The area limit is tighter than the side limit: 32768 x 32768 would be 2^30 pixels, while 32768 x
// 8192 is exactly the 2^28 allowed.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr uint32_t kBiRgb = 0;

[[noreturn]] void Fail(const std::string& what) { throw EPictureError("BMP: " + what); }

// Puts the value together low byte first, at any alignment. Nothing is checked here: the caller
// must know that the bytes exist.
uint16_t ReadU16(std::string_view data, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + at;
  return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadU32(std::string_view data, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + at;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t ReadS32(std::string_view data, size_t at) { return int32_t(ReadU32(data, at)); }

void PutU16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}

void PutU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, giving 4 words or 16
// bytes, of which the last is padding.
int64_t RowStride(int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

std::string Headers(int width, int height, int bitsPerPixel, int paletteSize) {
  const int64_t stride = RowStride(width, bitsPerPixel);
  const uint32_t imageSize = uint32_t(stride * height);
  // Pixels start right after the palette: at 54 without one, at 118 with 16 colours of 4 bytes.
  const uint32_t offBits = uint32_t(kFileHeaderSize + kInfoHeaderSize + 4 * paletteSize);

  std::string out;
  out.reserve(size_t(offBits + imageSize));
  out.append("BM", 2);
  PutU32(out, offBits + imageSize);
  PutU32(out, 0);
  PutU32(out, offBits);

  PutU32(out, kInfoHeaderSize);
  PutU32(out, uint32_t(width));
  // A positive height marks the rows as bottom-up, which is the order both encoders append them
  // in.
  PutU32(out, uint32_t(height));
  PutU16(out, 1);
  PutU16(out, uint16_t(bitsPerPixel));
  PutU32(out, kBiRgb);
  PutU32(out, imageSize);
  PutU32(out, 3780); // 96 dots per inch
  PutU32(out, 3780);
  PutU32(out, uint32_t(paletteSize));
  PutU32(out, 0);
  return out;
}

void CheckForEncoding(const TBitmap32& image) {
  if (image.Empty()) Fail("cannot encode an empty image");
}

// Compares squared RGB distances, at most 3 * 255 * 255 = 195075, so int is enough. On a tie the
// earlier entry wins; an empty palette would give 0, so the caller must rule it out.
int NearestIndex(TPixel colour, const std::vector<TPixel>& palette) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < int(palette.size()); ++i) {
    const int dr = RedOf(colour) - RedOf(palette[i]);
    const int dg = GreenOf(colour) - GreenOf(palette[i]);
    const int db = BlueOf(colour) - BlueOf(palette[i]);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

} // namespace

TBitmap32 DecodeBmp(std::string_view file) {
  const int64_t size = int64_t(file.size());
  if (size < 2 || file[0] != 'B' || file[1] != 'M') Fail("not a bitmap file: it does not start with \"BM\"");
  // The extra 4 bytes cover the info header's size field at offset 14, which is read before the
  // rest of that header is known to be there.
  if (size < kFileHeaderSize + 4)
    Fail("truncated file header: need " + std::to_string(kFileHeaderSize + 4) + " bytes, have " + std::to_string(size));

  const uint32_t offBits = ReadU32(file, 10);
  const uint32_t headerSize = ReadU32(file, 14);
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    Fail("unsupported info header size " + std::to_string(headerSize) + " (expected 40, 52, 56, 108 or 124)");
  // The smallest accepted header is 40 bytes, so passing this test guarantees 54 bytes and puts
  // all the fixed-offset reads below in bounds.
  if (size < kFileHeaderSize + int64_t(headerSize))
    Fail("truncated info header: need " + std::to_string(kFileHeaderSize + headerSize) + " bytes, have " +
         std::to_string(size));

  const int32_t width = ReadS32(file, 18);
  const int32_t rawHeight = ReadS32(file, 22);
  const uint16_t planes = ReadU16(file, 26);
  const uint16_t bitsPerPixel = ReadU16(file, 28);
  const uint32_t compression = ReadU32(file, 30);
  const uint32_t coloursUsed = ReadU32(file, 46);

  // Widening before negating matters for the lowest 32-bit value, whose negation does not fit in
  // int32_t.
  const int64_t height = rawHeight < 0 ? -int64_t(rawHeight) : int64_t(rawHeight);
  const bool topDown = rawHeight < 0;
  if (width <= 0 || height == 0) Fail("invalid size " + std::to_string(width) + " x " + std::to_string(rawHeight));
  if (width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
    Fail("size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
  if (planes != 1) Fail("plane count is " + std::to_string(planes) + ", expected 1");
  if (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
    Fail("unsupported bit depth " + std::to_string(bitsPerPixel) + " (expected 4, 8 or 24)");
  if (compression != kBiRgb)
    Fail("unsupported compression " + std::to_string(compression) + " (only uncompressed data is read)");

  std::vector<TPixel> palette;
  const int64_t paletteStart = kFileHeaderSize + int64_t(headerSize);
  int64_t paletteEnd = paletteStart;
  if (bitsPerPixel <= 8) {
    const uint32_t maxColours = 1u << bitsPerPixel;
    if (coloursUsed > maxColours)
      Fail("palette of " + std::to_string(coloursUsed) + " colours is too large for " + std::to_string(bitsPerPixel) +
           " bits per pixel");
    // Zero colours used means a full palette: at 4 bits that is 16 entries, so with a 40-byte
    // header the palette ends at 54 + 64 = 118.
    const uint32_t count = coloursUsed == 0 ? maxColours : coloursUsed;
    paletteEnd = paletteStart + 4 * int64_t(count);
    if (paletteEnd > size)
      Fail("truncated palette: need " + std::to_string(paletteEnd) + " bytes, have " + std::to_string(size));
    palette.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + paletteStart + 4 * i;
      // Entries are stored blue, green, red; the fourth byte is skipped.
      palette.push_back(PixelRgb(p[2], p[1], p[0]));
    }
  }

  // A gap between the palette and the pixels is allowed; only an overlap is refused.
  if (int64_t(offBits) < paletteEnd)
    Fail("pixel data offset " + std::to_string(offBits) + " lies inside the headers (" + std::to_string(paletteEnd) +
         " bytes)");
  if (int64_t(offBits) > size)
    Fail("pixel data offset " + std::to_string(offBits) + " is beyond the end of the file (" + std::to_string(size) +
         " bytes)");
  const int64_t stride = RowStride(width, bitsPerPixel);
  const int64_t need = stride * height;
  const int64_t have = size - int64_t(offBits);
  // The last row counts with its padding too, so a file that lacks only those final bytes is
  // refused. Checking before the allocation keeps a short file from claiming a huge bitmap.
  if (need > have) Fail("truncated pixel data: need " + std::to_string(need) + " bytes, have " + std::to_string(have));

  TBitmap32 image;
  try {
    image = TBitmap32(width, int(height));
  } catch (const std::bad_alloc&) {
    Fail("out of memory for " + std::to_string(width) + " x " + std::to_string(height));
  }
  const auto* pixels = reinterpret_cast<const unsigned char*>(file.data()) + offBits;
  for (int64_t row = 0; row < height; ++row) {
    const unsigned char* src = pixels + row * stride;
    // In a bottom-up file of height 3, file rows 0, 1, 2 land on picture rows 2, 1, 0.
    const int y = int(topDown ? row : height - 1 - row);
    TPixel* dst = image.Row(y);
    for (int x = 0; x < width; ++x) {
      if (bitsPerPixel == 24) {
        dst[x] = PixelRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        continue;
      }
      // At 4 bits the left pixel sits in the high half of the byte: 0xA3 gives index 10, then 3.
      const int index = bitsPerPixel == 8 ? src[x] : (x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F);
      // A palette may be shorter than the bit depth allows: with 10 colours at 4 bits, index 12
      // can occur and must not be looked up.
      if (index >= int(palette.size()))
        Fail("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") uses palette index " + std::to_string(index) +
             ", but the palette has " + std::to_string(palette.size()) + " colours");
      dst[x] = palette[index];
    }
  }
  return image;
}

TSize BmpSize(std::string_view file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') Fail("not a bitmap file: it does not start with \"BM\"");
  // 26 bytes reach just past the height field at offset 22. Depth, palette, area and pixel data
  // are not looked at, so DecodeBmp may still refuse a file whose size is returned here.
  if (file.size() < size_t(kFileHeaderSize + 12))
    Fail("truncated headers: need " + std::to_string(kFileHeaderSize + 12) + " bytes, have " +
         std::to_string(file.size()));
  const int32_t width = ReadS32(file, 18);
  const int32_t rawHeight = ReadS32(file, 22);
  const int64_t height = rawHeight < 0 ? -int64_t(rawHeight) : int64_t(rawHeight);
  if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    Fail("invalid size " + std::to_string(width) + " x " + std::to_string(rawHeight));
  return {width, int(height)};
}

std::string EncodeBmp24(const TBitmap32& image) {
  CheckForEncoding(image);
  const int width = image.Width();
  const int height = image.Height();
  const int64_t stride = RowStride(width, 24);
  std::string out = Headers(width, height, 24, 0);
  // One buffer serves all rows: the loop overwrites only the first 3 * width bytes, so the padding
  // stays zero.
  std::string row(size_t(stride), '\0');
  for (int y = height - 1; y >= 0; --y) {
    const TPixel* src = image.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = char(BlueOf(src[x]));
      row[3 * x + 1] = char(GreenOf(src[x]));
      row[3 * x + 2] = char(RedOf(src[x]));
    }
    out += row;
  }
  return out;
}
std::string EncodeBmp4(const TBitmap32& image, const std::vector<TPixel>& palette) {
  // The upper limit keeps each index within 4 bits; the lower one gives NearestIndex something to
  // choose from.
  if (palette.empty() || palette.size() > 16)
    Fail("a 16-colour bitmap needs 1 to 16 palette colours, got " + std::to_string(palette.size()));
  CheckForEncoding(image);
  const int width = image.Width();
  const int height = image.Height();
  const int64_t stride = RowStride(width, 4);
  std::string out = Headers(width, height, 4, int(palette.size()));
  for (TPixel colour : palette) {
    out += char(BlueOf(colour));
    out += char(GreenOf(colour));
    out += char(RedOf(colour));
    out += '\0';
  }
  // Remembers the index found for each colour, so the palette is searched once per distinct colour
  // rather than once per pixel.
  std::unordered_map<TPixel, int> indexOf;
  std::string row(size_t(stride), '\0');
  for (int y = height - 1; y >= 0; --y) {
    // Pixels are merged into the row with OR, so bits left from the previous row would corrupt the
    // indices.
    std::fill(row.begin(), row.end(), '\0');
    const TPixel* src = image.Row(y);
    for (int x = 0; x < width; ++x) {
      // Forcing the top byte makes pixels that differ only there share one cache entry; the
      // distance uses only red, green and blue.
      const TPixel colour = src[x] | 0xFF000000u;
      auto found = indexOf.find(colour);
      if (found == indexOf.end()) found = indexOf.emplace(colour, NearestIndex(colour, palette)).first;
      const int index = found->second;
      row[x / 2] = char(static_cast<unsigned char>(row[x / 2]) | (x % 2 == 0 ? index << 4 : index));
    }
    out += row;
  }
  return out;
}

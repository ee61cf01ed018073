// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A decoded picture must be whole and opaque, as every picture the program draws is.
void CheckDecoded(const TBitmap32& image) {
  if (image.Empty() || image.Width() <= 0 || image.Height() <= 0) std::abort();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.At(x, y) >> 24 != 0xFF) std::abort();
}

// The size read from the headers alone, as the program reads it to lay a window out before its
// pictures are decoded; an empty size where the headers are refused.
template <class Reader> TSize HeaderSize(Reader read, std::string_view bytes) {
  try {
    const TSize size = read(bytes);
    if (size.width <= 0 || size.height <= 0) std::abort();
    return size;
  } catch (const EPictureError&) {
    return {};
  }
}

// The program reads a bitmap's size from this many bytes at its start.
constexpr size_t kBmpHeadBytes = 64;

} // namespace

namespace fuzz {

int Bmp(const uint8_t* data, size_t size) {
  const std::string_view file = Bytes(data, size);
  const TSize headers = HeaderSize(BmpSize, file);
  if (HeaderSize(BmpSize, file.substr(0, kBmpHeadBytes)) != headers) std::abort();
  TBitmap32 image;
  try {
    image = DecodeBmp(file);
  } catch (const EPictureError&) {
    return 0;
  }
  CheckDecoded(image);
  // A window laid out by the headers' size fits the picture drawn in it.
  if (image.Size() != headers) std::abort();
  // What the reader accepted, written again and read back, is the same picture.
  if (size_t(image.Width()) * size_t(image.Height()) <= 1 << 16 && DecodeBmp(EncodeBmp24(image)) != image) std::abort();
  return 0;
}

int Jpeg(const uint8_t* data, size_t size) {
  const std::string_view file = Bytes(data, size);
  const TSize headers = HeaderSize(JpegSize, file);
  try {
    const TBitmap32 image = DecodeJpeg(file);
    CheckDecoded(image);
    if (image.Size() != headers) std::abort();
  } catch (const EPictureError&) {}
  return 0;
}

} // namespace fuzz

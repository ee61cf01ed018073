// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include "ToolkitBridge.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include <cstdlib>

namespace {

QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A decoded picture must be whole and in the one format the program draws with.
void CheckDecoded(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0 || image.format() != QImage::Format_RGB32)
    std::abort();
}

// The size read from the headers alone, as the program reads it to lay a window out before its
// pictures are decoded; an empty size where the headers are refused.
template <class Reader> QSize HeaderSize(Reader read, const QByteArray& bytes) {
  try {
    const QSize size = read(bytes);
    if (size.width() <= 0 || size.height() <= 0) std::abort();
    return size;
  } catch (const EPictureError&) {
    return {};
  }
}

// The program reads a bitmap's size from this many bytes at its start.
constexpr qsizetype kBmpHeadBytes = 64;

} // namespace

namespace fuzz {

int Bmp(const uint8_t* data, size_t size) {
  const QByteArray file = Bytes(data, size);
  const QSize headers = HeaderSize([](const QByteArray& b) { return BmpSize(b); }, file);
  if (HeaderSize([](const QByteArray& b) { return BmpSize(b); }, file.left(kBmpHeadBytes)) != headers) std::abort();
  QImage image;
  try {
    image = DecodeBmp(file);
  } catch (const EPictureError&) {
    return 0;
  }
  CheckDecoded(image);
  // A window laid out by the headers' size fits the picture drawn in it.
  if (image.size() != headers) std::abort();
  // What the reader accepted, written again and read back, is the same picture.
  if (qsizetype(image.width()) * image.height() <= 1 << 16 && DecodeBmp(EncodeBmp24(image)) != image) std::abort();
  return 0;
}

int Jpeg(const uint8_t* data, size_t size) {
  const QByteArray file = Bytes(data, size);
  const QSize headers = HeaderSize([](const QByteArray& b) { return JpegSize(b); }, file);
  try {
    const QImage image = DecodeJpeg(file);
    CheckDecoded(image);
    if (image.size() != headers) std::abort();
  } catch (const EPictureError&) {}
  return 0;
}

} // namespace fuzz

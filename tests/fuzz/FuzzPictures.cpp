#include "FuzzTargets.h"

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

} // namespace

namespace fuzz {

int Bmp(const uint8_t* data, size_t size) {
  QImage image;
  try {
    image = DecodeBmp(Bytes(data, size));
  } catch (const EPictureError&) {
    return 0;
  }
  CheckDecoded(image);
  // What the reader accepted, written again and read back, is the same picture.
  if (qsizetype(image.width()) * image.height() <= 1 << 16 && DecodeBmp(EncodeBmp24(image)) != image) std::abort();
  return 0;
}

int Jpeg(const uint8_t* data, size_t size) {
  try {
    CheckDecoded(DecodeJpeg(Bytes(data, size)));
  } catch (const EPictureError&) {}
  return 0;
}

} // namespace fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/PictureImage.h"

#include <deque>
#include <utility>

namespace {

// A picture's images, one for each of its bitmaps drawn so far; the deque keeps them in place.
struct TQtImages : TPicture::TNativeCache {
  std::deque<std::pair<const TBitmap32*, QImage>> images;
};

} // namespace

const QImage& QtImageAt(const TPicture& picture, int scale, bool seeThrough) {
  static const QImage none;
  if (picture.Empty()) return none;
  const TPicture::TScaled drawn = picture.At(scale, seeThrough);
  if (drawn.bitmap.Empty()) return none;
  TQtImages& cache = picture.Native<TQtImages>();
  for (const auto& [bitmap, image] : cache.images)
    if (bitmap == &drawn.bitmap) return image;
  // An opaque picture is drawn as one without alpha, which the painter copies without blending.
  const bool blended = seeThrough || !picture.Opaque();
  const TBitmap32& b = drawn.bitmap;
  QImage image(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(), qsizetype(b.Width()) * 4,
               blended ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  image.setDevicePixelRatio(drawn.scale);
  return cache.images.emplace_back(&b, std::move(image)).second;
}

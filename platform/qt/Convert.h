// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap.h"
#include "core/Geometry.h"
#include "core/Types.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Between the layer's own types and the toolkit's, for the code that stands on the toolkit.

// Where an embedded asset lives among the program's resources, for what reads them through the
// toolkit's files; the layer itself reads them with ReadAsset (backend/Assets.h).
QString AssetPath(const String& file);

inline std::string_view BytesOf(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

inline QByteArray ToQByteArray(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

inline QSize ToQSize(TSize size) { return {size.width, size.height}; }
inline TSize ToSize(QSize size) { return {size.width(), size.height()}; }
inline QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline TRect ToRect(const QRect& r) { return TRect::FromSize(r.x(), r.y(), r.width(), r.height()); }

// Hands the bitmap's pixels to an image without copying them; the image frees them.
inline QImage ToQImage(TBitmap32&& bitmap) {
  if (bitmap.Empty()) return {};
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  auto* pixels = new std::vector<TPixel>(std::move(bitmap).Release());
  return QImage(
      reinterpret_cast<uchar*>(pixels->data()), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
      [](void* p) { delete static_cast<std::vector<TPixel>*>(p); }, pixels);
}

// A copy of the image's pixels as the toolkit gives them in its 32-bit form.
inline TBitmap32 ToBitmap(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TBitmap32 bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const TPixel*>(rgb.constScanLine(y));
    std::copy(line, line + rgb.width(), bitmap.Row(y));
  }
  return bitmap;
}

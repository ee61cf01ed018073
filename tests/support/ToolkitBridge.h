// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests build their samples and check their results with the toolkit's images and byte
// arrays; these hand them to the layer's readers and codecs, which speak only the layer's own
// types, and hand the results back. Nothing is changed on the way but the type.

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/RegionData.h"
#include "qt/Convert.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

inline QImage DecodeBmp(const QByteArray& file) { return ToQImage(DecodeBmp(BytesOf(file))); }
inline QSize BmpSize(const QByteArray& file) { return ToQSize(BmpSize(BytesOf(file))); }
inline QByteArray EncodeBmp24(const QImage& image) { return ToQByteArray(EncodeBmp24(ToBitmap(image))); }
inline QByteArray EncodeBmp4(const QImage& image, const std::vector<TPixel>& palette) {
  return ToQByteArray(EncodeBmp4(ToBitmap(image), palette));
}
inline QByteArray EncodeBmp4(const QImage& image, const QList<QRgb>& palette) {
  return EncodeBmp4(image, std::vector<TPixel>(palette.begin(), palette.end()));
}
inline QImage DecodeJpeg(const QByteArray& file) { return ToQImage(DecodeJpeg(BytesOf(file))); }
inline QSize JpegSize(const QByteArray& file) { return ToQSize(JpegSize(BytesOf(file))); }
inline QByteArray EncodeJpeg(const QImage& image, int quality) {
  return ToQByteArray(EncodeJpeg(ToBitmap(image), quality));
}
inline std::optional<RegionData> ParseMask2(const QByteArray& data) { return ParseMask2(BytesOf(data)); }
inline std::vector<RegionRect> RegionRectsFromMask(const QImage& mask, TPixel inside) {
  return RegionRectsFromMask(ToBitmap(mask), inside);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/TPicture.h"

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"
#include <QHash>
#include <QResource>

#include <string_view>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <zstd.h>

QString AssetPath(const String& file) { return QStringLiteral(":/assets/") + QString::fromStdString(file); }

namespace {

// The pictures lie below the backend, whose own conversions they cannot use, so they turn the
// codecs' bitmaps into the toolkit's images here, handing the pixels over without a copy.
std::string_view BytesOf(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

QSize ToQSize(TSize size) { return {size.width, size.height}; }

QImage ToQImage(TBitmap32&& bitmap) {
  if (bitmap.Empty()) return {};
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  auto* pixels = new std::vector<TPixel>(std::move(bitmap).Release());
  return QImage(
      reinterpret_cast<uchar*>(pixels->data()), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
      [](void* p) { delete static_cast<std::vector<TPixel>*>(p); }, pixels);
}

} // namespace

namespace {

QHash<QString, std::shared_ptr<void>>& Loaded() {
  static QHash<QString, std::shared_ptr<void>> loaded;
  return loaded;
}

// The file's bytes where the resource holds them as they are, a copy where it holds them packed.
QByteArray AssetBytes(const QString& path, const String& file) {
  QResource resource(path);
  if (!resource.isValid() || resource.size() == 0) throw EPictureError("no picture '" + file + "' among the assets");
  if (resource.compressionAlgorithm() == QResource::NoCompression)
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
  return resource.uncompressedData();
}

// A bitmap's size is in its first 26 bytes.
constexpr qsizetype kBmpHeadBytes = 64;

// The first bytes of an asset. Where the resource holds it packed, only they are unpacked, so a
// picture's header is read at start-up while its pixels wait for the decode.
QByteArray AssetHead(const QString& path, const String& file, qsizetype wanted) {
  QResource resource(path);
  if (!resource.isValid() || resource.size() == 0) throw EPictureError("no picture '" + file + "' among the assets");
  const auto* packed = reinterpret_cast<const char*>(resource.data());
  switch (resource.compressionAlgorithm()) {
  case QResource::NoCompression: return QByteArray::fromRawData(packed, std::min<qsizetype>(resource.size(), wanted));
  case QResource::ZstdCompression: {
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context) break;
    QByteArray head(wanted, Qt::Uninitialized);
    ZSTD_inBuffer in{packed, size_t(resource.size()), 0};
    ZSTD_outBuffer out{head.data(), size_t(head.size()), 0};
    while (out.pos < out.size) {
      const size_t left = ZSTD_decompressStream(context.get(), &out, &in);
      if (ZSTD_isError(left)) throw EPictureError("picture '" + file + "' is damaged among the assets");
      if (left == 0 || (in.pos == in.size && out.pos < out.size)) break;
    }
    head.truncate(qsizetype(out.pos));
    return head;
  }
  default: break;
  }
  return resource.uncompressedData().left(wanted);
}

} // namespace

TPicture TPicture::FromAsset(const String& file) {
  const QString path = AssetPath(file);
  std::shared_ptr<void>& slot = Loaded()[path];
  if (!slot) {
    try {
      auto data = std::make_shared<Data>();
      data->file = file;
      data->pending = true;
      if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
          path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)) {
        // Its size may come after any amount of other data, and a JPEG is stored as it is.
        data->jpeg = true;
        data->size = ToQSize(JpegSize(BytesOf(AssetBytes(path, file))));
      } else if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        data->size = ToQSize(BmpSize(BytesOf(AssetHead(path, file, kBmpHeadBytes))));
      } else {
        throw EPictureError("picture '" + file + "' is neither a JPEG nor a bitmap");
      }
      slot = data;
    } catch (...) {
      Loaded().remove(path);
      throw;
    }
  }
  TPicture picture;
  picture.data_ = std::static_pointer_cast<Data>(slot);
  picture.file_ = file;
  return picture;
}

TPicture TPicture::FromImage(QImage image) {
  TPicture picture;
  picture.data_ = std::make_shared<Data>();
  picture.data_->size = image.size();
  picture.data_->image = std::move(image);
  return picture;
}

void TPicture::Decode(Data& data) {
  if (!data.pending) return;
  data.pending = false;
  try {
    const QByteArray bytes = AssetBytes(AssetPath(data.file), data.file);
    data.image = ToQImage(data.jpeg ? DecodeJpeg(BytesOf(bytes)) : DecodeBmp(BytesOf(bytes)));
  } catch (const std::exception& e) {
    // Its header was read at load, so only damaged pixel data gets here: the picture stays blank.
    std::fprintf(stderr, "tabula: picture '%s': %s\n", data.file.c_str(), e.what());
  }
}

void TPicture::DecodeAll() {
  for (const std::shared_ptr<void>& slot : std::as_const(Loaded())) Decode(*std::static_pointer_cast<Data>(slot));
}

const QImage& TPicture::Image() const {
  static const QImage none;
  if (!data_) return none;
  Decode(*data_);
  return data_->image;
}

const QImage& TPicture::Transparent() const {
  if (Empty()) return Image();
  if (!data_->transparent.isNull()) return data_->transparent;
  if (Image().isNull()) return Image();
  // Opaque pixels are the same premultiplied or not; the see-through ones become all zero.
  QImage out = data_->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  data_->transparent = std::move(out);
  return data_->transparent;
}

namespace {

QImage SeeThrough(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  return out;
}

// "board.jpg" -> "board@2x.jpg".
String SharpFile(const String& file) {
  const size_t dot = file.rfind('.');
  return dot == String::npos ? file + "@2x" : file.substr(0, dot) + "@2x" + file.substr(dot);
}

} // namespace

int TPicture::ScaleFor(qreal ratio) { return ratio >= 1.5 ? 2 : 1; }

const QImage& TPicture::At(int scale, bool transparent) const {
  if (const QImage* sharp = scale >= 2 ? Sharp(scale, transparent) : nullptr) return *sharp;
  return transparent ? Transparent() : Image();
}

const QImage* TPicture::Sharp(qreal ratio, bool transparent) const {
  if (ScaleFor(ratio) < 2 || Empty() || data_->file.empty()) return nullptr;
  if (!data_->sharpLoaded) {
    data_->sharpLoaded = true;
    // A missing, broken or odd-sized larger picture leaves the screen with the ordinary one,
    // enlarged; this runs while painting, where nothing may be thrown.
    const String file = SharpFile(data_->file);
    const QString path = AssetPath(file);
    QImage sharp;
    if (QResource(path).isValid()) try {
        const QByteArray bytes = AssetBytes(path, file);
        sharp = ToQImage(data_->jpeg ? DecodeJpeg(BytesOf(bytes)) : DecodeBmp(BytesOf(bytes)));
      } catch (const std::exception&) {}
    if (sharp.size() == data_->size * 2) {
      sharp.setDevicePixelRatio(2);
      data_->sharp = std::move(sharp);
    }
  }
  if (data_->sharp.isNull()) return nullptr;
  if (!transparent) return &data_->sharp;
  if (data_->sharpTransparent.isNull()) {
    data_->sharpTransparent = SeeThrough(data_->sharp);
    data_->sharpTransparent.setDevicePixelRatio(2);
  }
  return &data_->sharpTransparent;
}

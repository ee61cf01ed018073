#include "drawing/TPicture.h"

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include <QFile>
#include <QHash>

QString AssetPath(const String& file) { return QStringLiteral(":/assets/") + QString::fromStdString(file); }

namespace {

QImage Decode(const QString& path, const String& file) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw EPictureError("no picture '" + file + "' among the assets");
  const QByteArray bytes = f.readAll();
  if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
    return DecodeJpeg(bytes);
  if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) return DecodeBmp(bytes);
  throw EPictureError("picture '" + file + "' is neither a JPEG nor a bitmap");
}

QImage SeeThrough(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  return out;
}

// "board.jpg" -> "board@2x.jpg".
QString SharpPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot <= path.lastIndexOf(QLatin1Char('/'))) return path + QLatin1String("@2x");
  return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

} // namespace

TPicture TPicture::FromAsset(const String& file) {
  static QHash<QString, std::shared_ptr<Data>> decoded;
  const QString path = AssetPath(file);
  auto it = decoded.constFind(path);
  if (it == decoded.constEnd()) {
    auto data = std::make_shared<Data>();
    data->image = Decode(path, file);
    data->sharpPath = SharpPath(path);
    it = decoded.insert(path, data);
  }
  TPicture picture;
  picture.data_ = *it;
  picture.file_ = file;
  return picture;
}

TPicture TPicture::FromImage(QImage image) {
  TPicture picture;
  picture.data_ = std::make_shared<Data>();
  picture.data_->image = std::move(image);
  return picture;
}

const QImage& TPicture::Image() const {
  static const QImage none;
  return data_ ? data_->image : none;
}

const QImage& TPicture::Transparent() const {
  if (Empty()) return Image();
  if (data_->transparent.isNull()) data_->transparent = SeeThrough(data_->image);
  return data_->transparent;
}

const QImage* TPicture::Sharp(qreal ratio, bool transparent) const {
  if (ratio < 1.5 || Empty() || data_->sharpPath.isEmpty()) return nullptr;
  if (!data_->sharpLoaded) {
    data_->sharpLoaded = true;
    // A missing, broken or odd-sized larger picture leaves the screen with the ordinary one,
    // enlarged; this runs while painting, where nothing may be thrown.
    QImage sharp;
    if (QFile::exists(data_->sharpPath)) try {
        sharp = Decode(data_->sharpPath, file_);
      } catch (const std::exception&) {
      }
    if (sharp.size() == data_->image.size() * 2) {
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

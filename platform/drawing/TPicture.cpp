#include "drawing/TPicture.h"

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include <QFile>
#include <QHash>

QString AssetPath(const String& file) { return QStringLiteral(":/assets/") + QString::fromStdString(file); }

TPicture TPicture::FromAsset(const String& file) {
  static QHash<QString, std::shared_ptr<Data>> decoded;
  const QString path = AssetPath(file);
  auto it = decoded.constFind(path);
  if (it == decoded.constEnd()) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw EPictureError("no picture '" + file + "' among the assets");
    const QByteArray bytes = f.readAll();
    QImage image;
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
      image = DecodeJpeg(bytes);
    else if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
      image = DecodeBmp(bytes);
    else
      throw EPictureError("picture '" + file + "' is neither a JPEG nor a bitmap");
    it = decoded.insert(path, std::make_shared<Data>(Data{image, {}}));
  }
  TPicture picture;
  picture.data_ = *it;
  picture.file_ = file;
  return picture;
}

TPicture TPicture::FromImage(QImage image) {
  TPicture picture;
  picture.data_ = std::make_shared<Data>(Data{std::move(image), {}});
  return picture;
}

const QImage& TPicture::Image() const {
  static const QImage none;
  return data_ ? data_->image : none;
}

const QImage& TPicture::Transparent() const {
  if (Empty()) return Image();
  if (!data_->transparent.isNull()) return data_->transparent;
  QImage out = data_->image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  data_->transparent = std::move(out);
  return data_->transparent;
}

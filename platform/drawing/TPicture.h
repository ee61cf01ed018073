#pragma once

#include "core/Types.h"

#include <QImage>

#include <memory>

// A picture from the embedded assets. Pictures are decoded once per file and shared, so the
// fifteen copies of a checker cost one decode.
class TPicture {
public:
  TPicture() = default;
  // Throws EPictureError when the file is missing or cannot be decoded.
  static TPicture FromAsset(const String& file);
  static TPicture FromImage(QImage image);

  bool Empty() const { return !data_ || data_->image.isNull(); }
  int Width() const { return data_ ? data_->image.width() : 0; }
  int Height() const { return data_ ? data_->image.height() : 0; }
  const QImage& Image() const;
  const String& File() const { return file_; }

  // The picture with every pixel of its bottom-left pixel's colour made see-through. It is
  // worked out once and shared by every copy of the picture.
  const QImage& Transparent() const;

  // The picture drawn at twice the size ("board@2x.jpg" beside "board.jpg"), for a screen of a
  // device pixel ratio of 1.5 or more; null below that, or where the assets hold none. Its own
  // device pixel ratio is 2, so it covers the same logical area as Image(). It is decoded the
  // first time a screen asks for it.
  const QImage* Sharp(qreal ratio, bool transparent) const;

private:
  struct Data {
    QImage image;
    QImage transparent;
    QString sharpPath;
    bool sharpLoaded = false;
    QImage sharp;
    QImage sharpTransparent;
  };
  std::shared_ptr<Data> data_;
  String file_;
};

// Where the embedded assets live among the program's resources.
QString AssetPath(const String& file);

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

private:
  struct Data {
    QImage image;
    QImage transparent;
  };
  std::shared_ptr<Data> data_;
  String file_;
};

// Where the embedded assets live among the program's resources.
QString AssetPath(const String& file);

#pragma once

#include "core/Types.h"

#include <QImage>

// A picture from the embedded assets. Pictures are decoded once per file and shared, so the
// fifteen copies of a checker cost one decode.
class TPicture {
public:
  TPicture() = default;
  // Throws EPictureError when the file is missing or cannot be decoded.
  static TPicture FromAsset(const String& file);
  static TPicture FromImage(QImage image);

  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }
  const String& File() const { return file_; }

  // The picture with every pixel of its bottom-left pixel's colour made see-through.
  QImage Transparent() const;

private:
  QImage image_;
  String file_;
};

// Where the embedded assets live among the program's resources.
QString AssetPath(const String& file);

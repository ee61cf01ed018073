// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

#include <QImage>

#include <memory>

// A picture from the embedded assets. Pictures are decoded once per file and shared, so the
// fifteen copies of a checker cost one decode. Loading one reads only its size; the pixels are
// decoded when they are first drawn, or by DecodeAll, so a window that is not on screen yet
// costs nothing at start-up.
class TPicture {
public:
  TPicture() = default;
  // Throws EPictureError when the file is missing or its header cannot be read.
  static TPicture FromAsset(const String& file);
  static TPicture FromImage(QImage image);

  bool Empty() const { return !data_ || data_->size.isEmpty(); }
  int Width() const { return data_ ? data_->size.width() : 0; }
  int Height() const { return data_ ? data_->size.height() : 0; }
  const QImage& Image() const;
  const String& File() const { return file_; }

  // The picture with every pixel of its bottom-left pixel's colour made see-through, in
  // premultiplied pixels, which the painter blends without converting. It is worked out once and
  // shared by every copy of the picture.
  const QImage& Transparent() const;

  // Decodes every picture loaded so far that has not been drawn yet.
  static void DecodeAll();

  // The size pictures are drawn from on a screen of the device pixel ratio: 2 from a ratio of
  // 1.5 on, where the pictures drawn at twice the size are used, and 1 below.
  static int ScaleFor(qreal ratio);

  // The picture drawn at twice the size ("board@2x.jpg" beside "board.jpg"), for a screen of a
  // device pixel ratio of 1.5 or more; null below that, or where the assets hold none. Its own
  // device pixel ratio is 2, so it covers the same logical area as Image(). It is decoded the
  // first time a screen asks for it.
  const QImage* Sharp(qreal ratio, bool transparent) const;
  // The picture to draw at `scale` (see ScaleFor): the twice-size one where there is one, else
  // the ordinary one. Its device pixel ratio says which.
  const QImage& At(int scale, bool transparent) const;

private:
  struct Data {
    QSize size;
    // Its asset is unpacked and decoded when the pixels are first wanted.
    bool pending = false;
    bool jpeg = false;
    QImage image;
    QImage transparent;
    String file;
    bool sharpLoaded = false;
    QImage sharp;
    QImage sharpTransparent;
  };
  static void Decode(Data& data);
  std::shared_ptr<Data> data_;
  String file_;
};

// Where the embedded assets live among the program's resources.
QString AssetPath(const String& file);

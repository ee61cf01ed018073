// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap.h"
#include "core/Types.h"

#include <memory>

// A picture from the embedded assets. Pictures are decoded once per file and shared, so the
// fifteen copies of a checker cost one decode. Loading one reads only its size; the pixels are
// decoded when they are first drawn, or by DecodeAll, so a window that is not on screen yet
// costs nothing at start-up.
class TPicture {
public:
  // What a backend makes of a picture's pixels to draw them (the toolkit's image, a bitmap of the
  // window system's), kept beside the pixels so that every copy of the picture shares it.
  class TNativeCache {
  public:
    virtual ~TNativeCache() = default;
  };

  // One of the picture's bitmaps and how many of its pixels make one logical pixel: 2 for the
  // one drawn at twice the size, which covers the same logical area as the ordinary one.
  struct TScaled {
    const TBitmap32& bitmap;
    int scale = 1;
  };

  TPicture() = default;
  // Throws EPictureError when the file is missing or its header cannot be read.
  static TPicture FromAsset(const String& file);
  // A picture of the bitmap, which has `scale` pixels for each logical one. Its pixels are
  // premultiplied: those not wholly opaque let what lies beneath show wherever it is drawn.
  static TPicture FromBitmap(TBitmap32 bitmap, int scale = 1);

  bool Empty() const { return !data_ || data_->size.width <= 0 || data_->size.height <= 0; }
  // In logical pixels.
  int Width() const { return data_ ? data_->size.width : 0; }
  int Height() const { return data_ ? data_->size.height : 0; }
  const TBitmap32& Image() const;
  const String& File() const { return file_; }
  // Whether every pixel is opaque, as every picture from the assets is.
  bool Opaque() const { return !data_ || data_->opaque; }

  // The picture with every pixel of its bottom-left pixel's colour made see-through: those
  // pixels are all zero and the rest opaque, so the pixels are premultiplied as they are. It is
  // worked out once and shared by every copy of the picture.
  const TBitmap32& Transparent() const;

  // Decodes every picture loaded so far that has not been drawn yet.
  static void DecodeAll();

  // The size pictures are drawn from on a screen of the device pixel ratio: 2 from a ratio of
  // 1.5 on, where the pictures drawn at twice the size are used, and 1 below.
  static int ScaleFor(double ratio);

  // The picture drawn at twice the size ("board@2x.jpg" beside "board.jpg"), for a screen of a
  // device pixel ratio of 1.5 or more; null below that, or where the assets hold none. It is
  // decoded the first time a screen asks for it.
  const TBitmap32* Sharp(double ratio, bool transparent) const;
  // The bitmap to draw at `scale` (see ScaleFor): the twice-size one where there is one, else the
  // ordinary one.
  TScaled At(int scale, bool transparent) const;

  // The backend's cache of the picture's native forms, made empty the first time it is asked for.
  // Only for a picture that is not Empty.
  template <class Cache> Cache& Native() const {
    std::unique_ptr<TNativeCache>& slot = data_->native;
    if (auto* cache = dynamic_cast<Cache*>(slot.get())) return *cache;
    slot = std::make_unique<Cache>();
    return static_cast<Cache&>(*slot);
  }

private:
  struct Data {
    // In logical pixels: the bitmaps have `scale` pixels for each, the sharp ones twice as many.
    TSize size;
    int scale = 1;
    bool opaque = true;
    // Its asset is unpacked and decoded when the pixels are first wanted.
    bool pending = false;
    bool jpeg = false;
    TBitmap32 image;
    TBitmap32 transparent;
    String file;
    bool sharpLoaded = false;
    TBitmap32 sharp;
    TBitmap32 sharpTransparent;
    // Last, so that it goes before the pixels it may point into.
    std::unique_ptr<TNativeCache> native;
  };
  static void Decode(Data& data);
  std::shared_ptr<Data> data_;
  String file_;
};

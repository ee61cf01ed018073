// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/TPicture.h"

#include "backend/Assets.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/PictureError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

namespace {

std::map<String, std::shared_ptr<void>>& Loaded() {
  static std::map<String, std::shared_ptr<void>> loaded;
  return loaded;
}

bool EndsWith(const String& file, std::string_view suffix) {
  return file.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), file.end() - std::ptrdiff_t(suffix.size()),
                    [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

TAssetBytes AssetBytes(const String& file, std::size_t wanted = SIZE_MAX) {
  std::optional<TAssetBytes> bytes;
  try {
    bytes = ReadAsset(file, wanted);
  } catch (const Exception&) {
    throw EPictureError("picture '" + file + "' is damaged among the assets");
  }
  if (!bytes) throw EPictureError("no picture '" + file + "' among the assets");
  return *std::move(bytes);
}

// A bitmap's size is in its first 26 bytes.
constexpr std::size_t kBmpHeadBytes = 64;

#if TABULA_JPEG_AS_BITMAP
// The JPEGs were decoded while the program was built, into bitmaps named after them.
TSize SizeOf(const String& file, bool jpeg) {
  return BmpSize(AssetBytes(jpeg ? file + ".bmp" : file, kBmpHeadBytes).bytes);
}
TBitmap32 DecodeFile(const String& file, bool jpeg) { return DecodeBmp(AssetBytes(jpeg ? file + ".bmp" : file).bytes); }
#else
TSize SizeOf(const String& file, bool jpeg) {
  // A JPEG's size may come after any amount of other data, and a JPEG is stored as it is.
  return jpeg ? JpegSize(AssetBytes(file).bytes) : BmpSize(AssetBytes(file, kBmpHeadBytes).bytes);
}
TBitmap32 DecodeFile(const String& file, bool jpeg) {
  const TAssetBytes bytes = AssetBytes(file);
  return jpeg ? DecodeJpeg(bytes.bytes) : DecodeBmp(bytes.bytes);
}
#endif

// Every pixel of the bottom-left one's colour made all zero, the rest opaque unless the picture
// has pixels of its own that are not.
TBitmap32 SeeThrough(const TBitmap32& image, bool opaque) {
  TBitmap32 out = image;
  const TPixel key = image.At(0, image.Height() - 1) | 0xFF000000u;
  const TPixel solid = opaque ? 0xFF000000u : 0;
  TPixel* pixels = out.Data();
  const std::size_t count = std::size_t(out.Width()) * std::size_t(out.Height());
  for (std::size_t i = 0; i < count; ++i) pixels[i] = (pixels[i] | 0xFF000000u) == key ? 0 : pixels[i] | solid;
  return out;
}

// "board.jpg" -> "board@2x.jpg".
String SharpFile(const String& file) {
  const size_t dot = file.rfind('.');
  return dot == String::npos ? file + "@2x" : file.substr(0, dot) + "@2x" + file.substr(dot);
}

} // namespace

TPicture TPicture::FromAsset(const String& file) {
  std::shared_ptr<void>& slot = Loaded()[file];
  if (!slot) {
    try {
      auto data = std::make_shared<Data>();
      data->file = file;
      data->pending = true;
      data->jpeg = EndsWith(file, ".jpg") || EndsWith(file, ".jpeg");
      if (!data->jpeg && !EndsWith(file, ".bmp"))
        throw EPictureError("picture '" + file + "' is neither a JPEG nor a bitmap");
      data->size = SizeOf(file, data->jpeg);
      slot = data;
    } catch (...) {
      Loaded().erase(file);
      throw;
    }
  }
  TPicture picture;
  picture.data_ = std::static_pointer_cast<Data>(slot);
  picture.file_ = file;
  return picture;
}

TPicture TPicture::FromBitmap(TBitmap32 bitmap, int scale) {
  TPicture picture;
  picture.data_ = std::make_shared<Data>();
  Data& data = *picture.data_;
  data.scale = std::max(scale, 1);
  data.size = {bitmap.Width() / data.scale, bitmap.Height() / data.scale};
  const TPixel* pixels = bitmap.Data();
  data.opaque = std::all_of(pixels, pixels + std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()),
                            [](TPixel p) { return p >> 24 == 0xFF; });
  data.image = std::move(bitmap);
  return picture;
}

void TPicture::Decode(Data& data) {
  if (!data.pending) return;
  data.pending = false;
  try {
    data.image = DecodeFile(data.file, data.jpeg);
  } catch (const std::exception& e) {
    // Its header was read at load, so only damaged pixel data gets here: the picture stays blank.
    std::fprintf(stderr, "tabula: picture '%s': %s\n", data.file.c_str(), e.what());
  }
}

void TPicture::DecodeAll() {
  for (const auto& [file, slot] : Loaded()) Decode(*std::static_pointer_cast<Data>(slot));
}

const TBitmap32& TPicture::Image() const {
  static const TBitmap32 none;
  if (!data_) return none;
  Decode(*data_);
  return data_->image;
}

const TBitmap32& TPicture::Transparent() const {
  if (Empty()) return Image();
  if (!data_->transparent.Empty()) return data_->transparent;
  if (Image().Empty()) return Image();
  data_->transparent = SeeThrough(data_->image, data_->opaque);
  return data_->transparent;
}

int TPicture::ScaleFor(double ratio) { return ratio >= 1.5 ? 2 : 1; }

TPicture::TScaled TPicture::At(int scale, bool transparent) const {
  if (const TBitmap32* sharp = scale >= 2 ? Sharp(scale, transparent) : nullptr) return {*sharp, 2};
  return {transparent ? Transparent() : Image(), data_ ? data_->scale : 1};
}

const TBitmap32* TPicture::Sharp(double ratio, bool transparent) const {
  if (ScaleFor(ratio) < 2 || Empty() || data_->file.empty()) return nullptr;
  if (!data_->sharpLoaded) {
    data_->sharpLoaded = true;
    // A missing, broken or odd-sized larger picture leaves the screen with the ordinary one,
    // enlarged; this runs while painting, where nothing may be thrown.
    TBitmap32 sharp;
    try {
      sharp = DecodeFile(SharpFile(data_->file), data_->jpeg);
    } catch (const std::exception&) {}
    if (sharp.Width() == data_->size.width * 2 && sharp.Height() == data_->size.height * 2)
      data_->sharp = std::move(sharp);
  }
  if (data_->sharp.Empty()) return nullptr;
  if (!transparent) return &data_->sharp;
  if (data_->sharpTransparent.Empty()) data_->sharpTransparent = SeeThrough(data_->sharp, data_->opaque);
  return &data_->sharpTransparent;
}

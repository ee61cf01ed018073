// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/JpegCodec.h"

#include "graphics/PictureError.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// A few bytes of header can claim a picture of 65535 x 65535, and a progressive one makes
// libjpeg allocate its whole coefficient buffer before the first scanline: the size is checked
// from the header, and what libjpeg may allocate is capped besides.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 1ll << 25;
constexpr long kMaxLibjpegMemory = 512l << 20;

// libjpeg reports errors through a callback that must not return. We jump back to the frame
// that started the work; only plain C data lives between the two, so nothing needs unwinding.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings (level -1) mean corrupt data that libjpeg would paper over; we refuse the picture.
// Trace messages are dropped rather than printed to stderr.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) JumpOut(info);
}

void Install(ErrorManager& manager) {
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = JumpOut;
  manager.pub.emit_message = OnMessage;
  manager.message[0] = '\0';
}

[[noreturn]] void Fail(const std::string& what) { throw EPictureError("JPEG: " + what); }

// Returns false, with the message in `manager`, when libjpeg gave up or the picture is too large.
bool Decompress(ErrorManager& manager, const unsigned char* data, unsigned long size, TBitmap32* out) {
  jpeg_decompress_struct info;
  info.err = &manager.pub;
  if (setjmp(manager.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  if (info.image_width > kMaxSide || info.image_height > kMaxSide ||
      (long long)info.image_width * info.image_height > kMaxPixels) {
    std::snprintf(manager.message, sizeof manager.message, "image of %u x %u is too large", unsigned(info.image_width),
                  unsigned(info.image_height));
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.mem->max_memory_to_use = kMaxLibjpegMemory;

  const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);

  const int width = int(info.output_width);
  const int height = int(info.output_height);
  bool allocated = true;
  try {
    *out = TBitmap32(width, height);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) {
    std::snprintf(manager.message, sizeof manager.message, "out of memory for %d x %d", width, height);
    jpeg_destroy_decompress(&info);
    return false;
  }

  const int components = int(info.output_components);
  JSAMPARRAY row =
      (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, JDIMENSION(width * components), 1);
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    TPixel* dst = out->Row(y);
    const JSAMPLE* src = row[0];
    for (int x = 0; x < width; ++x) {
      if (components == 1)
        dst[x] = PixelRgb(src[x], src[x], src[x]);
      else
        dst[x] = PixelRgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Where the encoder writes, grown by doubling. It belongs to the caller of Compress, so that it
// is freed on every path, the jump out of libjpeg included, and always points at its buffer.
struct Destination {
  jpeg_destination_mgr pub;
  JOCTET* data = nullptr;
  size_t capacity = 0;

  ~Destination() { std::free(data); }
  size_t Size() const { return capacity - pub.free_in_buffer; }
};

void Grow(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  const size_t used = destination->capacity;
  const size_t capacity = used == 0 ? 64 * 1024 : 2 * used;
  auto* grown = static_cast<JOCTET*>(std::realloc(destination->data, capacity));
  if (!grown) ERREXIT(info, JERR_OUT_OF_MEMORY);
  destination->data = grown;
  destination->capacity = capacity;
  destination->pub.next_output_byte = grown + used;
  destination->pub.free_in_buffer = capacity - used;
}

void StartDestination(j_compress_ptr info) { Grow(info); }

// Called when the buffer is full: all of it holds data.
boolean EmptyDestination(j_compress_ptr info) {
  Grow(info);
  return TRUE;
}

void EndDestination(j_compress_ptr) {}

bool Compress(ErrorManager& manager, const TBitmap32& image, std::vector<JSAMPLE>& row, int quality,
              Destination* destination) {
  jpeg_compress_struct info;
  info.err = &manager.pub;
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  destination->pub.init_destination = StartDestination;
  destination->pub.empty_output_buffer = EmptyDestination;
  destination->pub.term_destination = EndDestination;
  destination->pub.next_output_byte = nullptr;
  destination->pub.free_in_buffer = 0;
  info.dest = &destination->pub;
  info.image_width = JDIMENSION(image.Width());
  info.image_height = JDIMENSION(image.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const TPixel* src = image.Row(int(info.next_scanline));
    for (int x = 0; x < image.Width(); ++x) {
      row[3 * x] = JSAMPLE(RedOf(src[x]));
      row[3 * x + 1] = JSAMPLE(GreenOf(src[x]));
      row[3 * x + 2] = JSAMPLE(BlueOf(src[x]));
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

} // namespace

TBitmap32 DecodeJpeg(std::string_view file) {
  ErrorManager manager;
  Install(manager);
  TBitmap32 image;
  if (!Decompress(manager, reinterpret_cast<const unsigned char*>(file.data()), (unsigned long)file.size(), &image))
    Fail(manager.message);
  return image;
}

TSize JpegSize(std::string_view file) {
  ErrorManager manager;
  Install(manager);
  jpeg_decompress_struct info;
  info.err = &manager.pub;
  if (setjmp(manager.jump)) {
    jpeg_destroy_decompress(&info);
    Fail(manager.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), (unsigned long)file.size());
  jpeg_read_header(&info, TRUE);
  const TSize size{int(info.image_width), int(info.image_height)};
  jpeg_destroy_decompress(&info);
  return size;
}

std::string EncodeJpeg(const TBitmap32& image, int quality) {
  if (image.Empty()) Fail("cannot encode an empty image");
  if (quality < 1 || quality > 100) Fail("quality " + std::to_string(quality) + " is outside 1..100");
  // The row libjpeg reads lives outside the frame it may jump back to.
  std::vector<JSAMPLE> row(size_t(image.Width()) * 3);
  ErrorManager manager;
  Install(manager);
  Destination destination;
  if (!Compress(manager, image, row, quality, &destination)) Fail(manager.message);
  return std::string(reinterpret_cast<const char*>(destination.data), destination.Size());
}

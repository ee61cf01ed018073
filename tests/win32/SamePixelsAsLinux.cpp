// SPDX-License-Identifier: GPL-3.0-or-later
// Built for the build machine and run there: the bitmap the resource tool decoded from a JPEG
// for the Windows program must hold exactly the pixels the Linux build's codec decodes from it.
// Usage: same_pixels_as_linux PICTURE.jpg DECODED.bmp...  (one JPEG, its decoded bitmap; repeated)
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns whether the two pictures are equal, and says how they differ when they are not.
bool Same(const char* jpegPath, const char* bmpPath) {
  const TBitmap32 linux = DecodeJpeg(ReadFile(jpegPath));
  const TBitmap32 windows = DecodeBmp(ReadFile(bmpPath));
  if (linux.Size() != windows.Size()) {
    std::printf("%s: %dx%d, but %s is %dx%d\n", jpegPath, linux.Width(), linux.Height(), bmpPath, windows.Width(),
                windows.Height());
    return false;
  }
  long differing = 0, first = -1;
  int worst = 0;
  for (int y = 0; y < linux.Height(); ++y)
    for (int x = 0; x < linux.Width(); ++x) {
      const TPixel a = linux.At(x, y), b = windows.At(x, y);
      if (a == b) continue;
      if (first < 0) first = long(y) * linux.Width() + x;
      ++differing;
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    }
  if (differing) {
    std::printf("%s: %ld of %ld pixels differ from %s, by up to %d levels, the first at %ld,%ld\n", bmpPath, differing,
                long(linux.Width()) * linux.Height(), jpegPath, worst, first % linux.Width(), first / linux.Width());
    return false;
  }
  std::printf("%s: all %ld pixels as the Linux build decodes %s\n", bmpPath, long(linux.Width()) * linux.Height(),
              jpegPath);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: same_pixels_as_linux PICTURE.jpg DECODED.bmp...\n");
    return 2;
  }
  bool same = true;
  for (int i = 1; i + 1 < argc; i += 2) same = Same(argv[i], argv[i + 1]) && same;
  return same ? 0 : 1;
}

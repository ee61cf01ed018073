// SPDX-License-Identifier: GPL-3.0-or-later
// Prepares the Windows program's resources on the build machine, where libjpeg is:
//   ResourceTool jpeg-to-bmp IN.jpg OUT.bmp        decodes a JPEG as the Linux build does (the
//                                                  library's default decoder, RGB out) into a
//                                                  24-bit bitmap the program reads as it is
//   ResourceTool icon OUT.ico IN.png...            packs PNG pictures into one icon file
// Windows has no libjpeg, and its own decoder gives other pixels, so the board is decoded here.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "ResourceTool: %s\n", what.c_str());
  std::exit(1);
}

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) Fail(std::string("cannot write ") + path);
}

void Put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void ExitOnError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  Fail(message);
}

int JpegToBmp(const char* in, const char* out) {
  const std::vector<unsigned char> file = ReadFile(in);
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  errors.error_exit = ExitOnError;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const uint32_t width = info.output_width;
  const uint32_t height = info.output_height;
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  std::vector<unsigned char> rows(size_t(rowBytes) * height);
  std::vector<unsigned char> line(size_t(width) * 3);
  while (info.output_scanline < height) {
    // Bitmaps keep their rows bottom to top, and each pixel as blue, green, red.
    unsigned char* dst = rows.data() + size_t(height - 1 - info.output_scanline) * rowBytes;
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&info, &row, 1);
    for (uint32_t x = 0; x < width; ++x) {
      dst[3 * x] = line[3 * x + 2];
      dst[3 * x + 1] = line[3 * x + 1];
      dst[3 * x + 2] = line[3 * x];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);

  std::vector<unsigned char> bmp;
  const uint32_t offset = 14 + 40;
  bmp.push_back('B');
  bmp.push_back('M');
  Put32(bmp, offset + uint32_t(rows.size()));
  Put32(bmp, 0);
  Put32(bmp, offset);
  Put32(bmp, 40);
  Put32(bmp, width);
  Put32(bmp, height);
  Put16(bmp, 1);
  Put16(bmp, 24);
  Put32(bmp, 0);
  Put32(bmp, uint32_t(rows.size()));
  Put32(bmp, 3780);
  Put32(bmp, 3780);
  Put32(bmp, 0);
  Put32(bmp, 0);
  bmp.insert(bmp.end(), rows.begin(), rows.end());
  WriteFile(out, bmp);
  return 0;
}

uint32_t Big32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// An icon file may hold its pictures as PNG files, which Windows reads since Vista.
int Icon(const char* out, int count, char** pngs) {
  std::vector<std::vector<unsigned char>> images;
  for (int i = 0; i < count; ++i) {
    images.push_back(ReadFile(pngs[i]));
    const auto& png = images.back();
    if (png.size() < 24 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(&png[12], "IHDR", 4))
      Fail(std::string(pngs[i]) + " is not a PNG file");
  }
  std::vector<unsigned char> ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, uint32_t(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const auto& png : images) {
    const uint32_t width = Big32(png, 16);
    const uint32_t height = Big32(png, 20);
    if (width > 256 || height > 256) Fail("an icon's pictures are at most 256 pixels a side");
    ico.push_back(width == 256 ? 0 : (unsigned char)width);
    ico.push_back(height == 256 ? 0 : (unsigned char)height);
    ico.push_back(0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, uint32_t(png.size()));
    Put32(ico, offset);
    offset += uint32_t(png.size());
  }
  for (const auto& png : images) ico.insert(ico.end(), png.begin(), png.end());
  WriteFile(out, ico);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "jpeg-to-bmp" && argc == 4) return JpegToBmp(argv[2], argv[3]);
  if (verb == "icon" && argc >= 4) return Icon(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr, "usage: ResourceTool jpeg-to-bmp IN.jpg OUT.bmp | icon OUT.ico IN.png...\n");
  return 2;
}

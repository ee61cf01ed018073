// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"

#include "backend/Assets.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return upper;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  // Resources numbered rather than named are none of the assets.
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(param)->push_back(Narrow(name));
  return TRUE;
}

} // namespace

std::optional<std::string_view> ResourceBytes(std::string_view name) {
  const std::wstring wide = Widen(name);
  HRSRC found = FindResourceW(nullptr, wide.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) ThrowLastError("LoadResource(" + std::string(name) + ")");
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

std::optional<TAssetBytes> ReadAsset(std::string_view file, std::size_t) {
  // Windows maps the whole of the program's resources, so a head costs no more than the rest.
  const std::optional<std::string_view> bytes = ResourceBytes(file);
  if (!bytes) return std::nullopt;
  return TAssetBytes{*bytes, {}};
}

std::vector<std::string> ResourceNames(std::string_view suffix) {
  std::vector<std::string> names;
  EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(10), CollectName, reinterpret_cast<LONG_PTR>(&names));
  const std::string wanted = Upper(suffix);
  std::erase_if(names, [&](const std::string& n) { return !n.ends_with(wanted); });
  std::sort(names.begin(), names.end());
  return names;
}

Win32Picture DecodeBitmap(std::string_view file) {
  BITMAPFILEHEADER header;
  BITMAPINFOHEADER info;
  if (file.size() < sizeof header + sizeof info) throw EWin32Error("bitmap: too short for its headers");
  std::memcpy(&header, file.data(), sizeof header);
  std::memcpy(&info, file.data() + sizeof header, sizeof info);
  if (header.bfType != 0x4D42 || header.bfOffBits >= file.size() || info.biWidth <= 0 || info.biHeight == 0 ||
      info.biWidth > 16384 || info.biHeight > 16384 || info.biHeight < -16384)
    throw EWin32Error("bitmap: not a bitmap file GDI can read");
  // GDI reads as many bytes as the header promises, so the file must hold them all.
  const unsigned depth = info.biBitCount;
  if (info.biSize < sizeof info || info.biPlanes != 1 || info.biCompression != BI_RGB ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32))
    throw EWin32Error("bitmap: only uncompressed bitmaps of 1, 4, 8, 24 or 32 bits a pixel are read");
  const size_t colours = depth <= 8 ? (info.biClrUsed ? info.biClrUsed : size_t(1) << depth) : 0;
  if (colours > (size_t(1) << depth) && depth <= 8) throw EWin32Error("bitmap: more colours than its depth holds");
  const size_t stride = (size_t(info.biWidth) * depth + 31) / 32 * 4;
  const size_t rowsNeeded = size_t(info.biHeight < 0 ? -info.biHeight : info.biHeight);
  if (sizeof header + info.biSize + colours * sizeof(RGBQUAD) > header.bfOffBits ||
      file.size() - header.bfOffBits < stride * rowsNeeded)
    throw EWin32Error("bitmap: the file is shorter than its header says");

  Win32Picture picture;
  picture.width = info.biWidth;
  picture.height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));

  // GDI converts any depth it reads into a 32-bit top-down section, palette and all.
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof target.bmiHeader;
  target.bmiHeader.biWidth = picture.width;
  target.bmiHeader.biHeight = -picture.height;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 32;
  target.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) ThrowLastError("CreateDIBSection");
  HDC dc = CreateCompatibleDC(nullptr);
  const auto* source = reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof header);
  const int rows =
      SetDIBits(dc, section, 0, UINT(picture.height), file.data() + header.bfOffBits, source, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != picture.height) {
    DeleteObject(section);
    throw EWin32Error("bitmap: GDI read " + std::to_string(rows) + " of its " + std::to_string(picture.height) +
                      " rows");
  }
  GdiFlush();
  const auto* from = static_cast<const std::uint32_t*>(bits);
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = from[i] | 0xFF000000u;
  DeleteObject(section);
  return picture;
}

Win32Picture LoadPicture(std::string_view name) {
  std::string resource(name);
  if (Upper(resource).ends_with(".JPG")) resource += ".bmp";
  const auto bytes = ResourceBytes(resource);
  if (!bytes) throw EWin32Error("picture " + std::string(name) + " is not among the program's resources");
  return DecodeBitmap(*bytes);
}

int InstallEmbeddedFonts() {
  int installed = 0;
  for (const std::string& name : ResourceNames(".ttf")) {
    const std::string_view bytes = *ResourceBytes(name);
    DWORD faces = 0;
    // The copy Windows makes is private to the process, and needs no file.
    if (!AddFontMemResourceEx(const_cast<char*>(bytes.data()), DWORD(bytes.size()), nullptr, &faces))
      throw EWin32Error("the embedded font " + name + " could not be installed");
    installed += int(faces);
  }
  return installed;
}

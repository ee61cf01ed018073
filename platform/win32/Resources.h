// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The assets are resources of the program itself, RCDATA under their file names; the bytes stay
// where Windows mapped them for as long as the program runs.
std::optional<std::string_view> ResourceBytes(std::string_view name);
// The names of the RCDATA resources that end in `suffix`, in upper case as Windows keeps them.
std::vector<std::string> ResourceNames(std::string_view suffix);

// A picture decoded to 32 bits a pixel (0xFFRRGGBB, rows top to bottom).
struct Win32Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes a bitmap file of any depth GDI reads (the 24-bit and 16-colour ones of the assets).
// Raises EWin32Error for bytes that are no bitmap.
Win32Picture DecodeBitmap(std::string_view file);
// The picture of that asset. A JPEG was decoded while building, into "<name>.bmp".
Win32Picture LoadPicture(std::string_view name);

// Makes the embedded fonts (every "*.ttf" resource) available to this process alone; returns
// how many faces were installed.
int InstallEmbeddedFonts();

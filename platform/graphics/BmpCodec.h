// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap.h"

#include <string>
#include <string_view>
#include <vector>

// Reads an uncompressed device-independent bitmap file (4, 8 or 24 bits per pixel, bottom-up or
// top-down) into an opaque bitmap. Throws EPictureError when the file is malformed.
TBitmap32 DecodeBmp(std::string_view file);

// The picture's size, read from its headers alone; throws EPictureError when they are malformed.
TSize BmpSize(std::string_view file);

// Writes a 24-bit bottom-up bitmap file.
std::string EncodeBmp24(const TBitmap32& image);

// Writes a 16-colour bottom-up bitmap file with the given palette (1 to 16 colours). Each pixel
// takes the palette entry equal to its colour or, failing that, the nearest one.
std::string EncodeBmp4(const TBitmap32& image, const std::vector<TPixel>& palette);

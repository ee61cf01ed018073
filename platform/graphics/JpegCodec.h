// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap.h"

#include <string>
#include <string_view>

// Decodes a baseline or progressive JPEG (colour or grayscale) into an opaque bitmap.
// Every error libjpeg reports, and every warning about corrupt data, throws EPictureError
// carrying libjpeg's own message: a damaged picture is refused rather than shown half grey.
TBitmap32 DecodeJpeg(std::string_view file);

// The picture's size, read from its header alone; throws EPictureError as DecodeJpeg does.
TSize JpegSize(std::string_view file);

// Encodes a picture as a colour JPEG; quality runs from 1 to 100.
std::string EncodeJpeg(const TBitmap32& image, int quality);

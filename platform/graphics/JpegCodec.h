// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a baseline or progressive JPEG (colour or grayscale) into a Format_RGB32 image.
// Every error libjpeg reports, and every warning about corrupt data, throws EPictureError
// carrying libjpeg's own message: a damaged picture is refused rather than shown half grey.
QImage DecodeJpeg(const QByteArray& file);

// The picture's size, read from its header alone; throws EPictureError as DecodeJpeg does.
QSize JpegSize(const QByteArray& file);

// Encodes an image as a colour JPEG; quality runs from 1 to 100.
QByteArray EncodeJpeg(const QImage& image, int quality);

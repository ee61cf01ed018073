// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// Reads an uncompressed device-independent bitmap file (4, 8 or 24 bits per pixel, bottom-up or
// top-down) into a Format_RGB32 image. Throws EPictureError when the file is malformed.
QImage DecodeBmp(const QByteArray& file);

// The picture's size, read from its headers alone; throws EPictureError when they are malformed.
QSize BmpSize(const QByteArray& file);

// Writes a 24-bit bottom-up bitmap file.
QByteArray EncodeBmp24(const QImage& image);

// Writes a 16-colour bottom-up bitmap file with the given palette (1 to 16 colours). Each pixel
// takes the palette entry equal to its colour or, failing that, the nearest one.
QByteArray EncodeBmp4(const QImage& image, const QList<QRgb>& palette);

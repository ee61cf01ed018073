// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumNames.h"
#include "core/Types.h"

#include <QFont>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum class TFontCharset { DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET, SYMBOL_CHARSET, OEM_CHARSET };
using enum TFontCharset;

// A font as a definition describes it. A negative height is the character height in pixels,
// a positive one the height of the whole cell.
struct TFont {
  String Name = "MS Sans Serif";
  int Height = -11;
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  TFontCharset Charset = DEFAULT_CHARSET;

  bool operator==(const TFont&) const = default;

  // Text is Unicode here, so the character set picks no glyphs; it is kept as the definition says.
  QFont ToQFont() const;

  static const TEnumNames<TFontCharset>& CharsetNames();
  static const TEnumNames<unsigned>& StyleNames();
};

// Starts reading the system's font configuration on a thread of its own, so that it is read
// while the toolkit starts up; the first use of fonts waits for it. Call once, before the toolkit.
void PrepareSystemFonts();

// Maps the family names the definitions use to the embedded faces that stand in for them. Each
// face costs a read of its tables, so it is installed when InstallFaceFor first asks for it, or
// by InstallAllEmbeddedFaces.
void InstallEmbeddedFonts();
void InstallAllEmbeddedFaces();

// Installs now the embedded face the font is drawn with, if it is one not installed yet. Call it
// before the font is measured or drawn.
void InstallFaceFor(const QFont& font);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumNames.h"
#include "core/Types.h"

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
  static const TEnumNames<TFontCharset>& CharsetNames();
  static const TEnumNames<unsigned>& StyleNames();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Font.h"

// Supplies the tables that pair the charset and style names of a definition with their values.
// Each is built on the first call and then shared by reference.
const TEnumNames<TFontCharset>& TFont::CharsetNames() {
  static const TEnumNames<TFontCharset> names = {{"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                 {"ANSI_CHARSET", ANSI_CHARSET},
                                                 {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
                                                 {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                                 {"OEM_CHARSET", OEM_CHARSET}};
  return names;
}

const TEnumNames<unsigned>& TFont::StyleNames() {
  // Each value is a separate bit, so styles combine: fsBold with fsUnderline is 1 | 4 = 5.
  static const TEnumNames<unsigned> names = {
      {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
  return names;
}

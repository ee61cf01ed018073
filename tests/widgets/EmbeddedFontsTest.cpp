// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestApplication.h"

#include "qt/Fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

// Fonts made before a face is installed name the family the face is expected to have, so a face
// whose own family name differs would be drawn with whatever the system offers in its place.
TEST(EmbeddedFonts, EachDesignedFamilyIsDrawnWithTheFaceThatStandsInForIt) {
  TestApplication();
  struct Case {
    const char* name;
    unsigned style;
  };
  for (const Case& c : {Case{"MS Sans Serif", 0}, Case{"MS Sans Serif", fsBold}, Case{"Courier", 0},
                        Case{"Courier", fsBold}, Case{"Vineta BT", 0}}) {
    TFont font;
    font.Name = c.name;
    font.Height = -20;
    font.Style = c.style;
    const QFont made = ToQFont(font);
    InstallFaceFor(made);
    const QFontInfo drawn(made);
    EXPECT_EQ(drawn.family(), made.family()) << c.name << (c.style ? " bold" : "");
    EXPECT_EQ(drawn.bold(), c.style == fsBold) << c.name;
  }
}

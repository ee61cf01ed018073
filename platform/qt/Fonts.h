// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Font.h"

#include <QFont>

// The toolkit's font for one of the layer's: the embedded face that stands in for its family.
QFont ToQFont(const TFont& font);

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

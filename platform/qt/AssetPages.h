// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The embedded assets lie in the program's own file, and whatever of them has been read stays in
// the program's memory. Once the pictures are decoded and the fonts installed, those pages are
// given back to the system; a later read, such as a font's glyph drawn for the first time, reads
// its part of the file again.
void GiveBackAssetPages();

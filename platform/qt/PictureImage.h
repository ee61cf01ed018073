// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/TPicture.h"

#include <QImage>

// The picture to draw at `scale` (TPicture::ScaleFor) as the toolkit's image: the twice-size one,
// of a device pixel ratio of 2, where there is one. The image is made the first time from the
// picture's pixels without copying them and kept with them, so it must not outlive the picture;
// a null image where the picture has no pixels.
const QImage& QtImageAt(const TPicture& picture, int scale, bool seeThrough);

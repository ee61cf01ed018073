// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Exception.h"
#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/RegionData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the codecs and the region reader refuse is the layer's one exception type, so a caller
// that catches that catches these too.
TEST(GraphicsErrors, AreTheLayersException) {
  const std::function<void()> failures[] = {
      [] { DecodeBmp("BM"); },
      [] { DecodeJpeg("not a JPEG"); },
      [] { ParseMask2(std::string(2, '\0')); },
  };
  for (const auto& fail : failures) EXPECT_THROW(fail(), Exception);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/offscreen/WindowSystemOffscreen.h"

namespace {

// The toolkit's offscreen platform, which the widget tests run on: windows stack and move as the
// program says, and nobody sees a message box.
class TOffscreenWindowSystem : public TWindowSystem {
public:
  bool ShowsMessageBoxes() const override { return false; }
};

} // namespace

std::unique_ptr<TWindowSystem> NewOffscreenWindowSystem() { return std::make_unique<TOffscreenWindowSystem>(); }

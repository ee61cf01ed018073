// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <functional>
#include <vector>

class QWidget;

// A top-level window's shape: only its rectangles are drawn and take the pointer.
class TWindowShape {
public:
  // `logical` in the window's logical pixels, empty for the whole rectangle; `sharp` gives, where
  // not empty, the same outline drawn at twice the size, for screens of a ratio of 1.5 or more.
  void Apply(QWidget* window, const std::vector<TRect>& logical,
             const std::function<const std::vector<TRect>&()>& sharp);

private:
  // Whether the window system holds an outline of its own, finer than the toolkit's mask.
  bool nativeShaped_ = false;
};

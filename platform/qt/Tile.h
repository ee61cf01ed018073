// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"

#include <memory>

// The X server's picture over part of a control surface (ServerPicture.h), as a tile; null for a
// surface that is not the toolkit's.
std::unique_ptr<TNativeTile> NewQtTile(TLayerSurface& surface, std::function<void()> moved);

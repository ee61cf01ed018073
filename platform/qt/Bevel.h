// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

#include <QColor>
#include <QPainter>
#include <QRect>

// Draws a three-dimensional frame of the given width inside the rectangle, light on the top
// and left and dark on the bottom and right, and shrinks the rectangle by that width.
void DrawFrame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width);

// One bevel of a panel: raised, lowered, or a ring of the fill colour.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width, const QColor& fill);

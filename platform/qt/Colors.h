// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

#include <QColor>

// The colour a TColor stands for, with the system colours of the standard scheme.
QColor ToQColor(TColor color);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

// The decimal text of an integer.
String IntToStr(long long value);

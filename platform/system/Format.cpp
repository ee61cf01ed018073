// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Format.h"

// Delegates to std::to_string, so negatives carry a minus and nothing is grouped.
String IntToStr(long long value) { return std::to_string(value); }

#pragma once

#include "core/Types.h"

// The decimal text of an integer.
String IntToStr(long long value);

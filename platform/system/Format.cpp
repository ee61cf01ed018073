#include "system/Format.h"

String IntToStr(long long value) { return std::to_string(value); }

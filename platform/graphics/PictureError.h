// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Exception.h"

// Raised by every picture decoder and encoder; the message says what is wrong with the data.
class EPictureError : public Exception {
public:
  using Exception::Exception;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Exception.h"

#include <string>

// A call to the system failed; the message names the call and the system's own reason.
class EWin32Error : public Exception {
public:
  using Exception::Exception;
};

[[noreturn]] void ThrowLastError(const std::string& call);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Exception.h"

#include <exception>
#include <functional>
#include <string>

// A call to the system failed; the message names the call and the system's own reason.
class EWin32Error : public Exception {
public:
  using Exception::Exception;
};

[[noreturn]] void ThrowLastError(const std::string& call);

// Where an exception that reached the system's calls into the program goes: the application's
// handler once it has set one; until then the program ends, as it would without a handler.
void SetUnhandledHandler(std::function<void(std::exception_ptr)> handler);
void ReportUnhandled(std::exception_ptr error) noexcept;

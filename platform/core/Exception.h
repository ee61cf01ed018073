// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

// The error the layer raises for anything the program asked for that cannot be done.
class Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

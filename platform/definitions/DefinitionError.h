// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Exception.h"

// A window definition that cannot be built. The message names the definition, the line and
// the offending name.
class EDefinitionError : public Exception {
public:
  using Exception::Exception;
};

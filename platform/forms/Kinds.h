// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "definitions/KindRegistry.h"

// Every kind the program's window definitions can name. It is the one list that knows every
// control, so it sits above them, beside the windows.
const TKindRegistry& Kinds();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "application/TApplication.h"

#include "Polling.h"

// The one application object of the test program, made by its entry point with error boxes
// turned off.
inline TApplication& TestApplication() { return *Application; }

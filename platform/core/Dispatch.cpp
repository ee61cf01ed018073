// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Dispatch.h"

namespace {

// Keeps the one hook that Dispatch() consults; null makes calls run directly.
TDispatchHook* installed = nullptr;

} // namespace

// Replaces any earlier hook; the pointer is not owned here.
void SetDispatchHook(TDispatchHook* hook) { installed = hook; }

TDispatchHook* DispatchHook() { return installed; }

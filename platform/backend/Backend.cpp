// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/Backend.h"

// Each backend defines its own maker; the build links exactly one of them.
std::unique_ptr<TBackend> NewNativeBackend();

TBackend& Backend() {
  static const std::unique_ptr<TBackend> backend = NewNativeBackend();
  return *backend;
}

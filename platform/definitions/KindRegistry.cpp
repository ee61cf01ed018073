// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions/KindRegistry.h"

// Finds a kind by its exact, case-sensitive name; null if unregistered.
const TClassInfo* TKindRegistry::Find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

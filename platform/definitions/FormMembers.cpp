// SPDX-License-Identifier: GPL-3.0-or-later
#include "definitions/FormMembers.h"

// Ties a window's named fields to the objects of its definition. Each slot takes one object until
// UnbindAll sets the field back to null and frees it.
std::string TFormMembers::BindField(const std::string& name, TComponent* component) {
  auto it = fields_.find(name);
  if (it == fields_.end()) return "the window has no field '" + name + "'";
  if (it->second.bound) return "a second object is named '" + name + "'";
  // A failed cast leaves the field null and the slot unbound, so a later object may take it.
  if (!it->second.assign(component)) return "field '" + name + "' is of another kind";
  it->second.bound = true;
  return {};
}

const TFormMembers::THandler* TFormMembers::FindHandler(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

void TFormMembers::UnbindAll() {
  for (auto& [name, slot] : fields_) {
    if (slot.bound) slot.assign(nullptr);
    slot.bound = false;
  }
}

std::string TFormMembers::FirstUnboundField() const {
  for (const auto& [name, slot] : fields_)
    if (!slot.bound) return name;
  return {};
}

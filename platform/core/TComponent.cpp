// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TComponent.h"

#include <algorithm>

// Keeps the ownership tree consistent: a component joins its owner's list when constructed and
// leaves it when destroyed, so deleting one directly leaves no dangling entry.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(const String& name) const {
  auto it = std::find_if(components_.begin(), components_.end(), [&](TComponent* c) { return c->Name() == name; });
  return it == components_.end() ? nullptr : *it;
}

bool TComponent::AcceptsChild(TComponent*) const { return false; }

void TComponent::InsertChild(TComponent*) {}

// Each delete shortens the list through the child's own destructor, which is what ends the loop.
void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();
}

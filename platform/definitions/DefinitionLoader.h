// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TComponent.h"
#include "definitions/FormMembers.h"
#include "definitions/KindRegistry.h"

#include <string>
#include <string_view>

// Builds a window's children from its definition: each object is created by its kind, given
// its name, stored in the window's field of that name, has its properties set by name and its
// events bound to the window's handlers by name. Throws EDefinitionError on the first problem,
// naming the definition, the line and the offending name. The kinds come from the registry
// given, which must describe the window itself as "TForm".
void LoadDefinition(TComponent* root, const std::string& rootKind, const std::string& definitionName,
                    std::string_view text, TFormMembers& members, const TKindRegistry& kinds);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

// The names a definition may give the values of an enumeration, each with its value.
template <class E> using TEnumNames = std::vector<std::pair<const char*, E>>;

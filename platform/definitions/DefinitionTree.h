// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One value as written in a definition, before it is given a meaning by a property.
struct TDefValue {
  enum class Kind { Integer, Identifier, String, Set, Binary };
  Kind kind = Kind::Integer;
  long long integer = 0;
  std::string text;               // identifier, or a string decoded to UTF-8
  std::vector<std::string> items; // set members
  std::string binary;             // bytes

  std::string Describe() const;
};

struct TDefProperty {
  std::string name;
  TDefValue value;
  int line = 0;
};

struct TDefObject {
  std::string name;
  std::string className;
  int line = 0;
  std::vector<TDefProperty> properties;
  std::vector<TDefObject> children;
};

// The deepest nesting of objects a definition may have, the window itself being the first level.
constexpr int kMaxDefinitionDepth = 64;

// Reads the nested text form of a window definition. Strings are single-quoted; outside the
// quotes #NNN adds the Windows-1251 character NNN, and any byte inside the quotes is taken as
// Windows-1251 too. Binary data is hex between braces. Throws EDefinitionError naming the
// definition and the line.
TDefObject ParseDefinition(const std::string& definitionName, std::string_view text);

// The kind of the window a definition describes, read from its opening alone; throws
// EDefinitionError as ParseDefinition does when that line is broken.
std::string DefinitionRootKind(const std::string& definitionName, std::string_view text);

// The Windows-1251 character of one byte, as UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

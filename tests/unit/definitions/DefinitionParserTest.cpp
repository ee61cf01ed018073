// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the definitions' text on its own, without a window to build: what it makes of
// strings, binary data and deep nesting.
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionTree.h"

#include <gtest/gtest.h>

#include <string>

TEST(DefinitionReader, DecodesWindows1251TextInsideAndOutsideQuotes) {
  EXPECT_EQ(Cp1251ToUtf8("\xCA\xE2\xE0\xF0\xED\xE5\xE4\xE8\xEB"), "Кварнедил");
  EXPECT_EQ(Cp1251ToUtf8("\xA8\xB8 \xB9"), "Ёё №");
  TDefObject tree = ParseDefinition("t", "object A: TX\n  Caption = 'a'#192'b'''#32'c'\nend\n");
  ASSERT_EQ(tree.properties.size(), 1u);
  EXPECT_EQ(tree.properties[0].value.text, "aАb' c");
}

TEST(DefinitionReader, ReadsBinaryDataAcrossLines) {
  TDefObject tree = ParseDefinition("t", "object A: TX\n  Data = {\n    0A0b\n    FF}\nend\n");
  ASSERT_EQ(tree.properties.size(), 1u);
  EXPECT_EQ(tree.properties[0].value.binary, std::string("\x0A\x0B\xFF", 3));
}

namespace {

// A window with objects nested inside one another to the given depth, the window being the
// first level, one object a line.
std::string Nested(int depth) {
  std::string text = "object Form: TForm\n";
  for (int level = 2; level <= depth; ++level) text += "object Image" + std::to_string(level) + ": TImage\n";
  for (int level = 1; level <= depth; ++level) text += "end\n";
  return text;
}

} // namespace

TEST(DefinitionReader, RefusesNestingDeeperThanItsLimitAtTheFirstObjectTooDeep) {
  EXPECT_EQ(ParseDefinition("deep.form", Nested(kMaxDefinitionDepth)).children.size(), 1u);
  // Far past the limit the reader stops where it was first passed; deep enough, it used to run
  // out of stack instead.
  for (int depth : {kMaxDefinitionDepth + 1, 100000}) {
    try {
      ParseDefinition("deep.form", Nested(depth));
      ADD_FAILURE() << depth << " levels were read";
    } catch (const EDefinitionError& e) {
      EXPECT_STREQ(e.what(), "deep.form, line 65: objects nested more than 64 levels deep") << depth;
    }
  }
}

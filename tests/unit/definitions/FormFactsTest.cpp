// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' and benchmarks' own reader of the window definitions must read every number the
// program's parser reads, in every object of every shipped definition.
#include "definitions/DefinitionTree.h"

#include "FormFacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Compares two readers of the same window definitions: the tree from ParseDefinition and the facts
// from form_facts::Form. CompareNumbers walks the tree from the root, finds each object's facts by
// name, checks its kind and integer properties, and returns how many numbers it compared. The
// parameterised test runs this on the shipped definitions, and the last test looks up single
// values and names that do not exist.
int CompareNumbers(const TDefObject& object, const form_facts::Form& facts) {
  int compared = 0;
  const form_facts::Part& part = facts[object.name];
  EXPECT_EQ(part.kind, object.className) << object.name;
  for (const TDefProperty& property : object.properties) {
    // Properties of other kinds are neither checked nor counted.
    if (property.value.kind != TDefValue::Kind::Integer) continue;
    EXPECT_EQ(part.Int(property.name), property.value.integer) << object.name << "." << property.name;
    ++compared;
  }
  // The same facts go down to the children, so an object is found by its name alone, wherever it
  // is nested.
  for (const TDefObject& child : object.children) compared += CompareNumbers(child, facts);
  return compared;
}

class FormFacts : public testing::TestWithParam<const char*> {};

TEST_P(FormFacts, ReadsEveryNumberTheProgramReads) {
  const std::string path = std::string(TABULA_ASSETS_DIR) + "/" + GetParam() + ".form";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  // The braces matter: with parentheses this would declare a function instead of a string.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const TDefObject root = ParseDefinition(GetParam(), text);
  const form_facts::Form facts(path);
  // Without a minimum, a definition in which no numbers were found would pass unnoticed.
  EXPECT_GT(CompareNumbers(root, facts), 10);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FormFacts, testing::Values("Unit1", "Unit2", "Unit3"));

TEST(FormFacts, GivesTheSplashItsClocksInterval) {
  const form_facts::Form splash(std::string(TABULA_ASSETS_DIR) + "/Unit2.form");
  EXPECT_EQ(form_facts::SplashMs(TABULA_ASSETS_DIR), splash["Clock"].Int("Interval"));
  // A name that is not there throws instead of giving a default, so a misspelt one cannot pass for
  // a real value.
  EXPECT_THROW(splash["NoSuchObject"], std::runtime_error);
  EXPECT_THROW(splash["Clock"].Int("NoSuchProperty"), std::runtime_error);
}

} // namespace

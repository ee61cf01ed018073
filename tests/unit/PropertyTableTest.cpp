// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Exception.h"
#include "core/TComponent.h"
#include "definitions/FormMembers.h"
#include "definitions/KindRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks what happens when a kind gives a property name that its base has already given. The small
// classes derive from Base and fill the table through a static DefineProperties, calling Base's
// first so that their own entries meet the inherited ones. Registering such a kind in a
// TKindRegistry either throws and leaves the kind unknown, or yields a TClassInfo whose setter the
// last test calls on an object.
class Base : public TComponent {
public:
  using TComponent::TComponent;
  void SetLeft(int left) { left_ = left; }
  int left_ = 0;

  // The table's type is a parameter, so a derived kind can pass its own table here to receive the
  // inherited entries.
  template <class T> static void DefineProperties(TPropertyTable<T>& t) { t.Int("Left", &Base::SetLeft); }
};

class GivesLeftTwice : public Base {
public:
  using Base::Base;
  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    Base::DefineProperties(t);
    t.Int("Left", &Base::SetLeft);
  }
};

class OverridesLeft : public Base {
public:
  using Base::Base;
  // Doubling tells the two setters apart: 7 ends up as 14 here, but as 7 through SetLeft.
  void SetDoubledLeft(int left) { SetLeft(2 * left); }
  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    Base::DefineProperties(t);
    // Has to come before the Int call: without it, the second Left would be refused as in
    // GivesLeftTwice.
    t.Override("Left");
    t.Int("Left", &OverridesLeft::SetDoubledLeft);
  }
};

class OverridesWhatItLacks : public Base {
public:
  using Base::Base;
  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    Base::DefineProperties(t);
    // Base gives only Left, so there is no Top to replace and registration must fail.
    t.Override("Top");
    t.Int("Top", &Base::SetLeft);
  }
};

} // namespace

TEST(PropertyTable, ANameGivenTwiceIsRefusedUnlessTheKindOverridesIt) {
  struct Case {
    const char* kind;
    std::function<void(TKindRegistry&)> define;
    const char* message;
  };
  const Case cases[] = {
      {"GivesLeftTwice", [](TKindRegistry& r) { r.Register<GivesLeftTwice>("GivesLeftTwice"); },
       "GivesLeftTwice gives the property 'Left' twice"},
      {"OverridesWhatItLacks", [](TKindRegistry& r) { r.Register<OverridesWhatItLacks>("OverridesWhatItLacks"); },
       "OverridesWhatItLacks overrides the property 'Top', which it does not have"},
  };
  for (const Case& c : cases) {
    // A new registry for each case keeps one kind's registration from affecting the next.
    TKindRegistry registry;
    try {
      c.define(registry);
      ADD_FAILURE() << c.kind << " was registered";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused kind must not stay behind half registered.
    EXPECT_EQ(registry.Find(c.kind), nullptr);
  }
}

TEST(PropertyTable, AnOverriddenPropertyIsSetByTheKindsOwnSetter) {
  TKindRegistry registry;
  registry.Register<OverridesLeft>("OverridesLeft");
  const TClassInfo* info = registry.Find("OverridesLeft");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->properties.count("Left"), 1u);
  OverridesLeft object(nullptr);
  TFormMembers members;
  TLoadContext context(members);
  info->properties.at("Left")(&object, TDefValue{TDefValue::Kind::Integer, 7, {}, {}, {}}, context);
  EXPECT_EQ(object.left_, 14);
}

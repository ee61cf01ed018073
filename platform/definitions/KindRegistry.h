// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "definitions/PropertyTable.h"

#include <map>
#include <string>
#include <utility>

// The kinds a definition can name, each with how to create it and set its properties.
class TKindRegistry {
public:
  // T is created with its owner and describes itself with static DefineProperties(table).
  template <class T> void Register(const char* name) {
    TClassInfo info = Describe<T>(name);
    info.create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    classes_[name] = std::move(info);
  }
  // A window class: built by the program, described by the properties of its base.
  template <class T> void RegisterForm(const char* name) { classes_[name] = Describe<T>(name); }

  const TClassInfo* Find(const std::string& name) const;

private:
  template <class T> static TClassInfo Describe(const char* name) {
    TClassInfo info;
    info.name = name;
    TPropertyTable<T> table(info);
    T::DefineProperties(table);
    return info;
  }

  std::map<std::string, TClassInfo> classes_;
};

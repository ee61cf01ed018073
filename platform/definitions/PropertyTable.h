// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumNames.h"
#include "core/Exception.h"
#include "core/TComponent.h"
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionTree.h"
#include "definitions/FormMembers.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TLoadContext;

using TPropertySetter = std::function<void(TComponent*, const TDefValue&, TLoadContext&)>;

// What the loader needs to build one kind of object: how to create it and how to set each of
// its properties by name.
struct TClassInfo {
  std::string name;
  std::function<TComponent*(TComponent* owner)> create;
  std::map<std::string, TPropertySetter> properties;
};

// Services a property setter may need while a definition is loaded.
class TLoadContext {
public:
  explicit TLoadContext(const TFormMembers& members) : members_(members) {}
  const TFormMembers& Members() const { return members_; }
  // Runs once every object exists, for properties that name another object.
  void Defer(std::function<void()> fixup) { fixups_.push_back({line_, property_, std::move(fixup)}); }
  void SetRoot(TComponent* root) { root_ = root; }
  TComponent* Root() const { return root_; }
  TComponent* FindObject(const std::string& name) const { return root_ ? root_->FindComponent(name) : nullptr; }
  void SetLine(int line) { line_ = line; }
  // Which property of which object is being set, as an error names it.
  void SetProperty(std::string property) { property_ = std::move(property); }

  struct Fixup {
    int line;
    std::string property;
    std::function<void()> run;
  };
  std::vector<Fixup> TakeFixups() { return std::exchange(fixups_, {}); }

private:
  const TFormMembers& members_;
  TComponent* root_ = nullptr;
  int line_ = 0;
  std::string property_;
  std::vector<Fixup> fixups_;
};

// Raised by a setter; the loader adds the definition, line and property to the message.
class EPropertyValueError : public EDefinitionError {
public:
  using EDefinitionError::EDefinitionError;
};

// Positions and sizes a window system can show; beyond them the geometry arithmetic overflows.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
constexpr int kMaxExtent = 32767;

// Builds the property table of one class. Setters are member functions of the class or of a
// base class; values of the wrong type are refused with a message that says what was expected.
// A name given twice is a mistake in the table, unless the class says it overrides it.
template <class T> class TPropertyTable {
public:
  explicit TPropertyTable(TClassInfo& info) : info_(info) {}

  // Drops an inherited property, so that the class can set it its own way.
  void Override(const char* name) {
    if (info_.properties.erase(name) == 0)
      throw Exception(info_.name + " overrides the property '" + name + "', which it does not have");
  }

  template <class B> void Int(const char* name, void (B::*set)(int)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) { (o->*set)(static_cast<int>(Integer(v))); });
  }
  // A number that must lie within [min, max], such as a position or a size on the screen.
  template <class B> void Int(const char* name, void (B::*set)(int), int min, int max) {
    Add(name, [set, min, max](T* o, const TDefValue& v, TLoadContext&) {
      const long long n = Integer(v);
      if (n < min || n > max)
        throw EPropertyValueError("expected a number from " + std::to_string(min) + " to " + std::to_string(max) +
                                  ", found " + v.Describe());
      (o->*set)(static_cast<int>(n));
    });
  }
  template <class B> void Bool(const char* name, void (B::*set)(bool)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) {
      if (v.kind != TDefValue::Kind::Identifier || (v.text != "True" && v.text != "False"))
        throw EPropertyValueError("expected True or False, found " + v.Describe());
      (o->*set)(v.text == "True");
    });
  }
  template <class B> void Text(const char* name, void (B::*set)(const String&)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) {
      if (v.kind != TDefValue::Kind::String) throw EPropertyValueError("expected a string, found " + v.Describe());
      (o->*set)(v.text);
    });
  }
  template <class B> void Color(const char* name, void (B::*set)(TColor)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) { (o->*set)(ColorValue(v)); });
  }
  template <class B, class E> void Enum(const char* name, void (B::*set)(E), const TEnumNames<E>& names) {
    Add(name, [set, names](T* o, const TDefValue& v, TLoadContext&) { (o->*set)(EnumValue(v, names)); });
  }
  template <class B> void Binary(const char* name, void (B::*set)(const std::string&)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) {
      if (v.kind != TDefValue::Kind::Binary) throw EPropertyValueError("expected binary data, found " + v.Describe());
      (o->*set)(v.binary);
    });
  }
  // A picture named by its file among the embedded assets.
  template <class B> void Picture(const char* name, void (B::*set)(const String&)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext&) {
      if (v.kind != TDefValue::Kind::String)
        throw EPropertyValueError("expected a picture's file name, found " + v.Describe());
      (o->*set)(v.text);
    });
  }
  // A property that names another object of the same window, resolved once all exist.
  template <class B, class C> void Reference(const char* name, void (B::*set)(C*)) {
    Add(name, [set](T* o, const TDefValue& v, TLoadContext& context) {
      if (v.kind != TDefValue::Kind::Identifier)
        throw EPropertyValueError("expected the name of an object, found " + v.Describe());
      std::string target = v.text;
      context.Defer([o, set, target, &context] {
        auto* c = dynamic_cast<C*>(context.FindObject(target));
        if (!c) throw EPropertyValueError("no object named '" + target + "' of the right kind");
        (o->*set)(c);
      });
    });
  }
  template <class B, class E> void Event(const char* name, E B::*member) {
    Add(name, [member](T* o, const TDefValue& v, TLoadContext& context) {
      if (v.kind != TDefValue::Kind::Identifier)
        throw EPropertyValueError("expected a handler's name, found " + v.Describe());
      const TFormMembers::THandler* handler = context.Members().FindHandler(v.text);
      if (!handler) throw EPropertyValueError("the window has no handler '" + v.text + "'");
      const auto* typed = std::get_if<E>(handler);
      if (!typed) throw EPropertyValueError("handler '" + v.text + "' does not take this event's arguments");
      o->*member = *typed;
    });
  }
  // Font.Name, Font.Height, Font.Style, Font.Color and Font.Charset, through a getter and a setter.
  template <class B, class F> void Font(const F& (B::*get)() const, void (B::*set)(const F&)) {
    auto field = [get, set](auto apply) {
      return [get, set, apply](T* o, const TDefValue& v, TLoadContext&) {
        F font = (o->*get)();
        apply(font, v);
        (o->*set)(font);
      };
    };
    Add("Font.Name", field([](F& f, const TDefValue& v) {
          if (v.kind != TDefValue::Kind::String)
            throw EPropertyValueError("expected a font name, found " + v.Describe());
          f.Name = v.text;
        }));
    Add("Font.Height", field([](F& f, const TDefValue& v) { f.Height = static_cast<int>(Integer(v)); }));
    Add("Font.Color", field([](F& f, const TDefValue& v) { f.Color = ColorValue(v); }));
    Add("Font.Charset", field([](F& f, const TDefValue& v) { f.Charset = EnumValue(v, F::CharsetNames()); }));
    Add("Font.Style", field([](F& f, const TDefValue& v) {
          if (v.kind != TDefValue::Kind::Set)
            throw EPropertyValueError("expected a set of styles, found " + v.Describe());
          f.Style = {};
          for (const auto& item : v.items)
            f.Style |= EnumValue(TDefValue{TDefValue::Kind::Identifier, 0, item, {}, {}}, F::StyleNames());
        }));
  }

  static long long Integer(const TDefValue& v) {
    if (v.kind != TDefValue::Kind::Integer) throw EPropertyValueError("expected a number, found " + v.Describe());
    return v.integer;
  }
  static TColor ColorValue(const TDefValue& v);
  template <class E> static E EnumValue(const TDefValue& v, const TEnumNames<E>& names) {
    if (v.kind == TDefValue::Kind::Identifier)
      for (const auto& [n, e] : names)
        if (v.text == n) return e;
    std::string allowed;
    for (const auto& [n, e] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    throw EPropertyValueError("expected one of " + allowed + ", found " + v.Describe());
  }

private:
  void Add(const char* name, std::function<void(T*, const TDefValue&, TLoadContext&)> set) {
    auto setter = [set = std::move(set)](TComponent* c, const TDefValue& v, TLoadContext& context) {
      set(static_cast<T*>(c), v, context);
    };
    if (!info_.properties.emplace(name, std::move(setter)).second)
      throw Exception(info_.name + " gives the property '" + name + "' twice");
  }
  TClassInfo& info_;
};

TColor ParseColorValue(const TDefValue& v);

// The cursor names a definition may use, for controls and windows alike.
const TEnumNames<TCursor>& CursorNames();

template <class T> TColor TPropertyTable<T>::ColorValue(const TDefValue& v) { return ParseColorValue(v); }

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TComponent.h"
#include "core/Types.h"

#include <map>
#include <string>
#include <variant>

// What a window class publishes to its definition: the fields its children are stored in and
// the handlers its events are bound to, each by name. This stands in for published members.
class TFormMembers {
public:
  using THandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent>;

  template <class T> void Field(const std::string& name, T*& field) {
    fields_[name] = {[&field](TComponent* c) {
                       field = dynamic_cast<T*>(c);
                       return field != nullptr;
                     },
                     false};
  }

  template <class Form> void Handler(const std::string& name, Form* form, void (Form::*method)(TObject*)) {
    handlers_[name] = TNotifyEvent([form, method](TObject* s) { (form->*method)(s); });
  }

  template <class Form>
  void Handler(const std::string& name, Form* form,
               void (Form::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
    handlers_[name] = TMouseEvent(
        [form, method](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { (form->*method)(s, b, sh, x, y); });
  }

  template <class Form>
  void Handler(const std::string& name, Form* form, void (Form::*method)(TObject*, TShiftState, int, int)) {
    handlers_[name] =
        TMouseMoveEvent([form, method](TObject* s, TShiftState sh, int x, int y) { (form->*method)(s, sh, x, y); });
  }

  // Stores the component in the field of that name; returns an error text, empty on success.
  std::string BindField(const std::string& name, TComponent* component);
  const THandler* FindHandler(const std::string& name) const;
  // Empties every field an object was stored in.
  void UnbindAll();
  // The first field no object of the definition was stored in, or empty.
  std::string FirstUnboundField() const;

private:
  struct FieldSlot {
    std::function<bool(TComponent*)> assign;
    bool bound = false;
  };
  std::map<std::string, FieldSlot> fields_;
  std::map<std::string, THandler> handlers_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TComponent.h"
#include "definitions/PropertyTable.h"

class TPopupMenu;

// One command of a menu. The caption "-" makes it a separator line.
class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  // The window destroys its items before the menu they are in: each leaves its menu as it goes.
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption) { caption_ = caption; }
  bool IsSeparator() const { return caption_ == "-"; }

  // Chooses the item: runs its handler through the dispatch point.
  void Click();

  TNotifyEvent OnClick;

  template <class T> static void DefineProperties(TPropertyTable<T>& t) {
    t.Text("Caption", &TMenuItem::SetCaption);
    t.Event("OnClick", &TMenuItem::OnClick);
  }

private:
  friend class TPopupMenu;
  String caption_;
  TPopupMenu* menu_ = nullptr;
};

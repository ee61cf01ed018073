// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TComponent.h"
#include "definitions/PropertyTable.h"

#include <memory>
#include <vector>

class TMenuItem;
class TNativeMenu;

// A context menu, opened by the control it is attached to when the right button is released
// over that control.
class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  const std::vector<TMenuItem*>& Items() const { return items_; }
  // How the menu was asked for: by the mouse, or by a finger held on the screen, which is still
  // down when the menu opens.
  enum TOpenedBy { ByMouse, ByFinger };
  // Opens the menu with its top-left corner at a point of the screen.
  void Popup(int screenX, int screenY, TOpenedBy by = ByMouse);
  // The menu while it is open, for tests; null otherwise.
  const TNativeMenu* OpenMenu() const;

  // Takes an item out of the menu; an open menu closes, as its commands have changed.
  void RemoveItem(TMenuItem* item);

  bool AcceptsChild(TComponent* child) const override;
  void InsertChild(TComponent* child) override;

  template <class T> static void DefineProperties(TPropertyTable<T>&) {}

private:
  std::vector<TMenuItem*> items_;
  std::unique_ptr<TNativeMenu> menu_;
};

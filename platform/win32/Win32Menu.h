// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"

#include <windows.h>

#include <memory>

// A popup menu by TrackPopupMenu. The menu runs a loop of its own, so it is opened from a call
// posted to the program's loop, not inside the handler that asked for it, and the choice is
// reported from the loop again once the menu has closed.
class TWin32Menu : public TNativeMenu {
public:
  TWin32Menu(TBackend& backend, HWND fallbackOwner, const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by,
             std::function<void(int)> chosen);
  ~TWin32Menu() override;

  // True from the moment it is asked for until it has closed.
  bool IsOpen() const override;
  void Close() override;

  struct State;

private:
  std::shared_ptr<State> state_;
};

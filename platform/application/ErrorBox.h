// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Types.h"

#include <memory>
#include <string>
class TNativeMessageBox;

// Shows the errors that escape the program's handlers, one box at a time. A handler that
// fails on every tick of a fast timer would otherwise bury the screen under boxes, each
// opened while the one before was still up. Errors that come while the box is open are
// counted in it instead; once it is closed, the next error opens a new box. The box blocks
// input to the windows but runs no loop of its own, so the loop and every timer go on.
class TErrorBox {
public:
  TErrorBox();
  ~TErrorBox();
  TErrorBox(const TErrorBox&) = delete;
  TErrorBox& operator=(const TErrorBox&) = delete;

  void Report(const String& message);

private:
  void Open(const String& message);
  void ShowCount();
  std::string Count() const;

  std::unique_ptr<TNativeMessageBox> box_;
  // Lets a call posted to the loop know whether the box it was meant for still exists.
  std::shared_ptr<TErrorBox*> self_;
  bool pending_ = false;
  int more_ = 0;
};

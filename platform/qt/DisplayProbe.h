// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/Display.h"

#include <string>

// What a window system's probe found of its display, before the toolkit tries to open it.
struct TDisplayAttempt {
  std::string what; // which display, and why it could not be opened; empty when it can
  bool pluginMissing = false;
  bool colours = false;
  bool silent = false;
  bool refused = false;
};

// The first line of a text, without the spaces around it.
std::string FirstLine(const std::string& text);
// Whether the text holds `part`, which is in lower case, in any case.
bool Contains(std::string text, const char* part);

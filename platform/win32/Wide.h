// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program's text is UTF-8; the Windows API is called with its wide-character functions.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

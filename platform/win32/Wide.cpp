// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Wide.h"

#include <windows.h>

// Converts between UTF-8 and UTF-16 in two system calls, one for the length and one to fill; empty
// text returns first, since the system rejects a zero length.
std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Without MB_ERR_INVALID_CHARS a malformed sequence becomes U+FFFD, as it does in the toolkit.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  // The explicit size, unlike -1, keeps a terminating null out of the count: a lone U+00E9 gives
  // 2.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Error.h"

#include "win32/Wide.h"

#include <windows.h>

// Turns a failed system call into an exception carrying the system's reason, and hands exceptions
// that nothing caught to one replaceable handler shared by the whole program.
void ThrowLastError(const std::string& call) {
  // Read first, since a later system call may overwrite the code.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // `text` stays null when the system has no message for the code.
  std::string reason = text ? Narrow(text) : "error " + std::to_string(code);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  throw EWin32Error(call + " failed: " + reason);
}

namespace {

std::function<void(std::exception_ptr)>& UnhandledHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

} // namespace

void SetUnhandledHandler(std::function<void(std::exception_ptr)> handler) { UnhandledHandler() = std::move(handler); }

// Being noexcept, a handler that itself throws ends the program too.
void ReportUnhandled(std::exception_ptr error) noexcept {
  if (UnhandledHandler()) {
    UnhandledHandler()(error);
    return;
  }
  std::terminate();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The error box: a window of its own rather than MessageBox, whose loop would stop the caller
// until it closed and whose text cannot grow. While it is open the program's other windows
// take no input, as under a modal box, but the loop and every timer go on.
class TWin32MessageBox : public TNativeMessageBox {
public:
  TWin32MessageBox(const std::string& title, const std::string& message, const std::string& detail,
                   std::function<void()> closed);
  // Closes the box if it is still open, without calling `closed`.
  ~TWin32MessageBox() override;

  void SetDetail(const std::string& detail) override;

  // The keys of an open box (Enter, Escape, Tab), taken by the loop before it dispatches.
  static bool HandleKeys(MSG& message);
  // The class of the box's window, for tests that look for it on the screen.
  static constexpr const wchar_t* kClassName = L"TabulaErrorBox";

private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Layout();
  void Finish();
  void Dismantle();

  HWND hwnd_ = nullptr;
  HWND icon_ = nullptr;
  HWND message_ = nullptr;
  HWND detail_ = nullptr;
  HWND ok_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<HWND> disabled_;
  std::function<void()> closed_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The popup menu the system shows, as the menu tests find it, read it and answer it.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

// The menu window on the screen, or nullptr while none is shown.
inline HWND MenuOnScreen() {
  HWND menu = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        wchar_t type[16] = {};
        GetClassNameW(hwnd, type, 16);
        if (std::wcscmp(type, L"#32768") != 0 || !IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&menu));
  return menu;
}

// The texts of the shown menu's lines, separators as empty ones.
inline std::vector<std::wstring> MenuTexts(HWND menu) {
  std::vector<std::wstring> shown;
  HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; i < GetMenuItemCount(items); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(items, UINT(i), text, 64, MF_BYPOSITION);
    shown.push_back(text);
  }
  return shown;
}

// Posts each key's press and release to the shown menu, in turn.
inline void PressKeys(HWND menu, const std::vector<WPARAM>& keys) {
  for (WPARAM key : keys) {
    PostMessageW(menu, WM_KEYDOWN, key, 0);
    PostMessageW(menu, WM_KEYUP, key, 0);
  }
}

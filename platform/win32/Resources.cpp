// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"

#include "backend/Assets.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return upper;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  // Resources numbered rather than named are none of the assets.
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(param)->push_back(Narrow(name));
  return TRUE;
}

} // namespace

std::optional<std::string_view> ResourceBytes(std::string_view name) {
  const std::wstring wide = Widen(name);
  HRSRC found = FindResourceW(nullptr, wide.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) ThrowLastError("LoadResource(" + std::string(name) + ")");
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

std::optional<TAssetBytes> ReadAsset(std::string_view file, std::size_t) {
  // Windows maps the whole of the program's resources, so a head costs no more than the rest.
  const std::optional<std::string_view> bytes = ResourceBytes(file);
  if (!bytes) return std::nullopt;
  return TAssetBytes{*bytes, {}};
}

std::vector<std::string> ResourceNames(std::string_view suffix) {
  std::vector<std::string> names;
  EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(10), CollectName, reinterpret_cast<LONG_PTR>(&names));
  const std::string wanted = Upper(suffix);
  std::erase_if(names, [&](const std::string& n) { return !n.ends_with(wanted); });
  std::sort(names.begin(), names.end());
  return names;
}

int InstallEmbeddedFonts() {
  int installed = 0;
  for (const std::string& name : ResourceNames(".ttf")) {
    const std::string_view bytes = *ResourceBytes(name);
    DWORD faces = 0;
    // The copy Windows makes is private to the process, and needs no file.
    if (!AddFontMemResourceEx(const_cast<char*>(bytes.data()), DWORD(bytes.size()), nullptr, &faces))
      throw EWin32Error("the embedded font " + name + " could not be installed");
    installed += int(faces);
  }
  return installed;
}

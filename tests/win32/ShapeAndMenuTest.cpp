// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Resources.h"
#include "win32/Win32Backend.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Client : public backend::WindowClient {
public:
  void Paint(backend::Canvas& canvas, const backend::Rect& dirty) override { canvas.Fill(dirty, clWhite); }
  void Mouse(const backend::MouseEvent&) override {}
  void CloseRequested() override {}
  void ScaleChanged(double) override {}
};

// The stored region: its byte count, then the system's own region block.
struct StoredRegion {
  std::string_view block;
  RECT bounds{};
  std::vector<RECT> rects;
};

StoredRegion ReadStoredRegion(std::string_view name) {
  StoredRegion stored;
  const std::string_view bytes = *ResourceBytes(name);
  stored.block = bytes.substr(4);
  std::memcpy(&stored.bounds, bytes.data() + 20, sizeof(RECT));
  DWORD count = 0;
  std::memcpy(&count, bytes.data() + 12, sizeof count);
  stored.rects.resize(count);
  std::memcpy(stored.rects.data(), bytes.data() + 36, count * sizeof(RECT));
  return stored;
}

TEST(Shape, TheCardsRegionIsTheStoredBlockItself) {
  const StoredRegion card = ReadStoredRegion("card@2x.mask2");
  ASSERT_GT(card.rects.size(), 100u);
  HRGN stored = ExtCreateRegion(nullptr, DWORD(card.block.size()), reinterpret_cast<const RGNDATA*>(card.block.data()));
  ASSERT_NE(stored, nullptr);
  HRGN built = CreateRegionFromRects(card.rects, 1);
  EXPECT_TRUE(EqualRgn(stored, built));
  RECT box{};
  GetRgnBox(built, &box);
  EXPECT_TRUE(EqualRect(&box, &card.bounds));
  // The white around the card is left out: the picture's corners, and above the body between
  // the teeth.
  EXPECT_FALSE(PtInRegion(built, 0, 0));
  EXPECT_FALSE(PtInRegion(built, card.bounds.right - 1, card.bounds.top));
  EXPECT_TRUE(
      PtInRegion(built, (card.bounds.left + card.bounds.right) / 2, (card.bounds.top + card.bounds.bottom) / 2));

  HRGN doubled = CreateRegionFromRects(card.rects, 2);
  GetRgnBox(doubled, &box);
  EXPECT_EQ(box.right, card.bounds.right * 2);
  EXPECT_EQ(box.bottom, card.bounds.bottom * 2);
  DeleteObject(stored);
  DeleteObject(built);
  DeleteObject(doubled);
}

TEST(Shape, AWindowTakesTheRegionAndGivesItBack) {
  const StoredRegion card = ReadStoredRegion("card@2x.mask2");
  Client client;
  Win32Window window(client);
  window.Place({card.bounds.right, card.bounds.bottom}, std::nullopt);
  window.Show();
  window.SetShapeRects(card.rects);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(window.Handle(), shape), COMPLEXREGION);
  HRGN expected = CreateRegionFromRects(card.rects, 1);
  EXPECT_TRUE(EqualRgn(shape, expected));
  window.SetShapeRects({});
  EXPECT_EQ(GetWindowRgn(window.Handle(), shape), ERROR);
  DeleteObject(shape);
  DeleteObject(expected);
}

// The menu's own loop runs the backend's timers, which read the menu on the screen and choose
// from it with the keyboard, as a player would.
struct MenuProbe {
  std::vector<std::wstring> shown;
  std::vector<WPARAM> keys;
};

BOOL CALLBACK FindMenu(HWND hwnd, LPARAM param) {
  wchar_t type[16] = {};
  GetClassNameW(hwnd, type, 16);
  if (std::wcscmp(type, L"#32768") != 0 || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

TEST(Menu, ShowsUtf8ItemsAndReturnsTheChosenOne) {
  Win32Backend backend;
  Client client;
  Win32Window owner(client);
  owner.FullScreenTopmost();
  owner.Show();
  owner.Raise();
  const std::vector<std::string> items{"Новый", "Об Игре", "Выход"};

  for (const auto& [keys, expected] :
       {std::pair{std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}, std::optional<std::size_t>(1)},
        std::pair{std::vector<WPARAM>{VK_ESCAPE}, std::optional<std::size_t>()}}) {
    MenuProbe probe;
    backend::TimerId timer = 0;
    timer = backend.StartTimer(std::chrono::milliseconds(50), [&] {
      HWND menu = nullptr;
      EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&menu));
      if (!menu) return;
      backend.StopTimer(timer);
      HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
      for (int i = 0; i < GetMenuItemCount(items); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(items, UINT(i), text, 64, MF_BYPOSITION);
        probe.shown.push_back(text);
      }
      for (WPARAM key : keys) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        PostMessageW(menu, WM_KEYUP, key, 0);
      }
    });
    const auto chosen = backend.PopupMenu(items, {100, 100});
    backend.StopTimer(timer);
    EXPECT_EQ(probe.shown,
              (std::vector<std::wstring>{L"\u041D\u043E\u0432\u044B\u0439", L"\u041E\u0431 \u0418\u0433\u0440\u0435",
                                         L"\u0412\u044B\u0445\u043E\u0434"}));
    EXPECT_EQ(chosen, expected);
  }
}

TEST(Fonts, TheEmbeddedFacesAreInstalledForThisProcess) {
  EXPECT_EQ(InstallEmbeddedFonts(), 5);
  HDC dc = CreateCompatibleDC(nullptr);
  const auto selectedFace = [&](const wchar_t* face) {
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t selected[64] = {};
    GetTextFaceW(dc, 64, selected);
    SelectObject(dc, old);
    DeleteObject(font);
    return std::wstring(selected);
  };
  // A face the system lacks is replaced by one it has, which is how a missing font would show.
  EXPECT_NE(selectedFace(L"No Such Face"), L"No Such Face");
  for (const wchar_t* face : {L"Leckerli One", L"Liberation Sans", L"Liberation Mono"})
    EXPECT_EQ(selectedFace(face), face);
  DeleteDC(dc);
}

} // namespace

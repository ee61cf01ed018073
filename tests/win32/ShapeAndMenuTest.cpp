// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RegionData.h"
#include "win32/Resources.h"
#include "win32/Win32Backend.h"
#include "win32/Window.h"
// After the layer's headers, as the system's headers must come.
#include "MenusOnScreen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Client : public TWindowClient {
public:
  void Paint(TCanvas& canvas, const TRect& dirty) override { canvas.FillRect(dirty, clWhite); }
  void Mouse(const TNativeMouseEvent&) override {}
  void CloseRequested() override {}
  void ScaleChanged(double) override {}
};

// The stored region: its byte count, then the system's own region block.
struct StoredRegion {
  std::string_view bytes;
  RECT bounds{};
  std::vector<RECT> rects;
};

StoredRegion ReadStoredRegion(std::string_view name) {
  StoredRegion stored;
  stored.bytes = *ResourceBytes(name);
  std::memcpy(&stored.bounds, stored.bytes.data() + 20, sizeof(RECT));
  DWORD count = 0;
  std::memcpy(&count, stored.bytes.data() + 12, sizeof count);
  stored.rects.resize(count);
  std::memcpy(stored.rects.data(), stored.bytes.data() + 36, count * sizeof(RECT));
  return stored;
}

// The same region built rectangle by rectangle, `scale` device pixels to each.
HRGN RegionOfRects(const std::vector<RECT>& rects, int scale) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN one = CreateRectRgn(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
    CombineRgn(region, region, one, RGN_OR);
    DeleteObject(one);
  }
  return region;
}

TEST(Shape, TheCardsRegionIsTheStoredBlockItselfAtEitherScale) {
  const StoredRegion card = ReadStoredRegion("card@2x.mask2");
  ASSERT_GT(card.rects.size(), 100u);
  for (int scale : {1, 2}) {
    HRGN stored = CreateRegionFromMask2(card.bytes, scale);
    ASSERT_NE(stored, nullptr);
    HRGN built = RegionOfRects(card.rects, scale);
    EXPECT_TRUE(EqualRgn(stored, built)) << scale;
    RECT box{};
    GetRgnBox(stored, &box);
    EXPECT_EQ(box.right, card.bounds.right * scale);
    EXPECT_EQ(box.bottom, card.bounds.bottom * scale);
    // The white around the card is left out: the picture's corners, and above the body between
    // the teeth.
    EXPECT_FALSE(PtInRegion(stored, 0, 0));
    EXPECT_FALSE(PtInRegion(stored, (card.bounds.right - 1) * scale, card.bounds.top * scale));
    EXPECT_TRUE(PtInRegion(stored, (card.bounds.left + card.bounds.right) / 2 * scale,
                           (card.bounds.top + card.bounds.bottom) / 2 * scale));
    DeleteObject(stored);
    DeleteObject(built);
  }
}

TEST(Shape, TheNoRegionFormAndMalformedData) {
  EXPECT_EQ(CreateRegionFromMask2(BuildMask2({}), 1), nullptr);
  const StoredRegion card = ReadStoredRegion("card@2x.mask2");
  EXPECT_THROW(CreateRegionFromMask2(card.bytes.substr(0, card.bytes.size() - 8), 1), ERegionError);
  EXPECT_THROW(CreateRegionFromMask2("ab", 1), ERegionError);
}

TEST(Shape, AWindowTakesTheRegionAndGivesItBack) {
  const StoredRegion card = ReadStoredRegion("card@2x.mask2");
  Client client;
  Win32Window window(client);
  window.Place({card.bounds.right, card.bounds.bottom}, std::nullopt);
  window.Show();
  window.SetShape(card.bytes);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(window.Handle(), shape), COMPLEXREGION);
  HRGN expected = RegionOfRects(card.rects, 1);
  EXPECT_TRUE(EqualRgn(shape, expected));
  window.SetShape(BuildMask2({}));
  EXPECT_EQ(GetWindowRgn(window.Handle(), shape), ERROR);
  DeleteObject(shape);
  DeleteObject(expected);
}

// The menu's own loop runs the backend's timers, which read the menu on the screen and choose
// from it as a player would.
void SendButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

class MenuTest : public testing::Test {
protected:
  void SetUp() override {
    owner_.FullScreenTopmost();
    owner_.Show();
    owner_.Raise();
  }
  // Runs the loop until the menu has closed and the loop has come round after it.
  void RunUntilClosed(const TNativeMenu& menu) {
    bool settled = false;
    const auto check = backend_.NewTimer([&] {
      if (!menu.IsOpen()) backend_.Post([&] { settled = true; });
    });
    check->Start(100);
    backend_.RunModal([&] { return settled; });
  }

  const std::vector<TMenuLine> lines_{{"Новый"}, {"", true}, {"Об Игре"}, {"Выход"}};
  Win32Backend backend_;
  Client client_;
  Win32Window owner_{client_};
};

// The choice comes from the loop after the menu has gone, by the index of its line,
// separators counted; Escape chooses nothing.
TEST_F(MenuTest, OpensFromTheLoopAndReportsTheChoiceAfterItHasClosed) {
  for (const auto& [keys, expected] : {std::pair{std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}, 2},
                                       std::pair{std::vector<WPARAM>{VK_ESCAPE}, -1}}) {
    std::vector<std::wstring> shown;
    int chosen = -1;
    bool menuGoneWhenChosen = false;
    const auto menu = backend_.OpenMenu(lines_, {100, 100}, TMenuOpenedBy::Mouse, [&](int line) {
      chosen = line;
      menuGoneWhenChosen = MenuOnScreen() == nullptr;
    });
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(MenuOnScreen(), nullptr);
    const auto probe = backend_.NewTimer([&] {
      HWND onScreen = MenuOnScreen();
      if (!onScreen || !shown.empty()) return;
      shown = MenuTexts(onScreen);
      PressKeys(onScreen, keys);
    });
    probe->Start(50);
    RunUntilClosed(*menu);
    EXPECT_EQ(shown,
              (std::vector<std::wstring>{L"\u041D\u043E\u0432\u044B\u0439", L"",
                                         L"\u041E\u0431 \u0418\u0433\u0440\u0435", L"\u0412\u044B\u0445\u043E\u0434"}));
    EXPECT_EQ(chosen, expected);
    if (expected >= 0) {
      EXPECT_TRUE(menuGoneWhenChosen);
    }
    EXPECT_FALSE(menu->IsOpen());
  }
}

// A menu destroyed while open closes, and one destroyed after its choice but before the loop
// reports it runs nothing; one destroyed before it was shown never shows.
TEST_F(MenuTest, DestroyedItChoosesNothing) {
  for (const bool chooseFirst : {false, true}) {
    int chosen = -1;
    std::unique_ptr<TNativeMenu> menu =
        backend_.OpenMenu(lines_, {100, 100}, TMenuOpenedBy::Mouse, [&](int line) { chosen = line; });
    bool done = false;
    const auto probe = backend_.NewTimer([&] {
      HWND onScreen = MenuOnScreen();
      if (!onScreen || done) return;
      done = true;
      if (!chooseFirst) {
        menu.reset();
        return;
      }
      PressKeys(onScreen, {VK_DOWN, VK_RETURN});
      // After the menu's loop has taken the keys and closed, before the reported choice runs.
      backend_.Post([&] { menu.reset(); });
    });
    probe->Start(50);
    backend_.RunModal([&] { return done && !MenuOnScreen() && !menu; });
    // The loop comes round once more, where a reported choice would run.
    bool settled = false;
    backend_.Post([&] { settled = true; });
    backend_.RunModal([&] { return settled; });
    EXPECT_EQ(chosen, -1) << chooseFirst;
    EXPECT_EQ(MenuOnScreen(), nullptr);
  }
  int chosen = -1;
  auto never = backend_.OpenMenu(lines_, {100, 100}, TMenuOpenedBy::Mouse, [&](int line) { chosen = line; });
  never.reset();
  bool settled = false;
  const auto wait = backend_.NewTimer([&] { settled = true; });
  wait->Start(200);
  backend_.RunModal([&] { return settled; });
  EXPECT_EQ(MenuOnScreen(), nullptr);
  EXPECT_EQ(chosen, -1);
}

// A menu opened by a finger held on the screen: the finger is still down when it opens, and
// its lift on an item chooses nothing; a tap after it chooses as a click does.
TEST_F(MenuTest, TheLiftOfTheHoldingFingerChoosesNothing) {
  SetCursorPos(110, 110);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  // The press reaches the board first; the hold opens the menu later, from a timer.
  bool held = false;
  const auto hold = backend_.NewTimer([&] { held = true; });
  hold->Start(50);
  backend_.RunModal([&] { return held; });
  hold->Stop();
  std::vector<int> chosen;
  const auto menu =
      backend_.OpenMenu(lines_, {100, 100}, TMenuOpenedBy::Finger, [&](int line) { chosen.push_back(line); });
  int step = 0;
  bool liftedOpen = false;
  const auto probe = backend_.NewTimer([&] {
    HWND onScreen = MenuOnScreen();
    if (!onScreen) return;
    RECT item{};
    GetWindowRect(onScreen, &item);
    // Over the first line, whatever the menu's own margins.
    SetCursorPos(item.left + 20, item.top + 8);
    if (step == 0) {
      SendButton(MOUSEEVENTF_LEFTUP);
    } else if (step == 2) {
      liftedOpen = true;
      SendButton(MOUSEEVENTF_LEFTDOWN);
      SendButton(MOUSEEVENTF_LEFTUP);
    }
    ++step;
  });
  probe->Start(80);
  RunUntilClosed(*menu);
  EXPECT_TRUE(liftedOpen);
  EXPECT_EQ(chosen, (std::vector<int>{0}));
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's components on the Win32 backend, as the program will use them: through Backend().
#include "application/ErrorBox.h"
#include "backend/Backend.h"
#include "components/TMenuItem.h"
#include "components/TPopupMenu.h"
#include "components/TTimer.h"
#include "core/Dispatch.h"
#include "core/Exception.h"
#include "win32/Win32Backend.h"
#include "win32/Win32MessageBox.h"
// After the layer's headers, as the system's headers must come.
#include "MenusOnScreen.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>

namespace {

Win32Backend& Loop() { return dynamic_cast<Win32Backend&>(Backend()); }

void RunUntil(const std::function<bool()>& done) {
  // A timer of its own keeps the loop coming round to ask.
  const auto poll = Backend().NewTimer([] {});
  poll->Start(20);
  Loop().RunModal(done);
}

// What the application does with the handlers' errors: each one goes to the one error box.
class ReportingHook : public TDispatchHook {
public:
  explicit ReportingHook(TErrorBox& box) : box_(box) { SetDispatchHook(this); }
  ~ReportingHook() override { SetDispatchHook(nullptr); }
  void Dispatch(TDispatchCall call) noexcept override {
    try {
      call();
    } catch (const Exception& e) {
      box_.Report(e.what());
    }
  }

private:
  TErrorBox& box_;
};

struct BoxOnScreen {
  HWND hwnd = nullptr;
  int count = 0;
  std::wstring detail;
};

BoxOnScreen Boxes() {
  BoxOnScreen seen;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) {
        wchar_t type[32] = {};
        GetClassNameW(hwnd, type, 32);
        if (std::wcscmp(type, TWin32MessageBox::kClassName) == 0 && IsWindowVisible(hwnd)) {
          auto* seen = reinterpret_cast<BoxOnScreen*>(param);
          seen->hwnd = hwnd;
          ++seen->count;
          // The icon, the message, then the detail.
          HWND detail = GetWindow(GetWindow(GetWindow(hwnd, GW_CHILD), GW_HWNDNEXT), GW_HWNDNEXT);
          wchar_t text[128] = {};
          GetWindowTextW(detail, text, 128);
          seen->detail = text;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  return seen;
}

// A handler that fails on every tick of a fast timer opens one box, which counts the errors
// after it while the timer goes on; once it is closed, the next error opens a new box.
TEST(Layer, AFailingTimerOpensOneBoxThatCountsTheRest) {
  TErrorBox errors;
  ReportingHook hook(errors);
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("tick " + std::to_string(ticks));
  });
  RunUntil([&] { return Boxes().detail.starts_with(L"3 more errors"); });
  BoxOnScreen first = Boxes();
  EXPECT_EQ(first.count, 1);
  EXPECT_TRUE(timer.Running());
  PostMessageW(first.hwnd, WM_COMMAND, IDOK, 0);
  RunUntil([&] { return Boxes().hwnd && Boxes().hwnd != first.hwnd; });
  const BoxOnScreen second = Boxes();
  EXPECT_EQ(second.count, 1);
  // A fresh box starts its count again.
  EXPECT_FALSE(second.detail.starts_with(L"3") || second.detail.starts_with(L"4")) << second.detail;
  timer.SetEnabled(false);
  PostMessageW(second.hwnd, WM_COMMAND, IDOK, 0);
  RunUntil([&] { return !Boxes().hwnd; });
}

struct Menu {
  TPopupMenu menu{nullptr};
  TMenuItem* items[3];
  std::vector<int> clicked;
  Menu() {
    const char* captions[] = {"Новый", "-", "Выход"};
    for (int i = 0; i < 3; ++i) {
      items[i] = new TMenuItem(&menu);
      menu.InsertChild(items[i]);
      items[i]->SetCaption(captions[i]);
      items[i]->OnClick = [this, i](TObject*) { clicked.push_back(i); };
    }
  }
};

TEST(Layer, APopupMenusItemIsClickedFromTheLoop) {
  Menu m;
  m.menu.Popup(100, 100);
  ASSERT_NE(m.menu.OpenMenu(), nullptr);
  bool pressed = false;
  const auto keys = Backend().NewTimer([&] {
    HWND menu = MenuOnScreen();
    if (!menu || pressed) return;
    pressed = true;
    // Down twice passes the separator to the second command.
    PressKeys(menu, {VK_DOWN, VK_DOWN, VK_RETURN});
  });
  keys->Start(50);
  RunUntil([&] { return !m.clicked.empty(); });
  EXPECT_EQ(m.clicked, (std::vector<int>{2}));
  EXPECT_EQ(m.menu.OpenMenu(), nullptr);
}

// Taking an item out closes the open menu: its commands have changed.
TEST(Layer, RemovingAnItemClosesTheOpenMenu) {
  Menu m;
  m.menu.Popup(100, 100);
  bool removed = false;
  const auto remove = Backend().NewTimer([&] {
    if (!MenuOnScreen() || removed) return;
    removed = true;
    m.menu.RemoveItem(m.items[0]);
  });
  remove->Start(50);
  RunUntil([&] { return removed && !MenuOnScreen(); });
  EXPECT_EQ(m.menu.OpenMenu(), nullptr);
  EXPECT_TRUE(m.clicked.empty());
  delete m.items[0];
}

} // namespace

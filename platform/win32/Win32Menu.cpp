// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Menu.h"

#include "win32/PointerConfinement.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

struct TWin32Menu::State {
  TBackend& backend;
  HWND fallbackOwner;
  std::vector<TMenuLine> lines;
  TPoint at;
  TMenuOpenedBy by;
  std::function<void(int)> chosen;
  bool alive = true;
  bool open = true;
  bool tracking = false;
};

namespace {

// The lift of the finger that opened the menu by its hold: it lands on the menu, and must
// choose nothing. Only one menu tracks at a time on a thread.
thread_local bool liftToSwallow = false;

LRESULT CALLBACK SwallowHeldLift(int code, WPARAM wparam, LPARAM lparam) {
  if (code == MSGF_MENU && liftToSwallow) {
    const auto* message = reinterpret_cast<const MSG*>(lparam);
    if (message->message == WM_LBUTTONDOWN) liftToSwallow = false;
    if (message->message == WM_LBUTTONUP) {
      liftToSwallow = false;
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The menu needs an owner of this program in front, or it stays open when the player clicks
// elsewhere.
HWND OwnerFor(HWND fallback) {
  HWND owner = GetForegroundWindow();
  DWORD process = 0;
  if (!owner || (GetWindowThreadProcessId(owner, &process), process != GetCurrentProcessId()))
    owner = GetActiveWindow();
  return owner ? owner : fallback;
}

void Track(const std::shared_ptr<TWin32Menu::State>& state) {
  if (!state->alive || !state->open) return;
  HMENU menu = CreatePopupMenu();
  if (!menu) ThrowLastError("CreatePopupMenu");
  for (size_t i = 0; i < state->lines.size(); ++i) {
    const TMenuLine& line = state->lines[i];
    if (line.separator)
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), Widen(line.caption).c_str());
  }
  HWND owner = OwnerFor(state->fallbackOwner);
  SetForegroundWindow(owner);
  liftToSwallow = state->by == TMenuOpenedBy::Finger && (GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  HHOOK hook =
      liftToSwallow ? SetWindowsHookExW(WH_MSGFILTER, SwallowHeldLift, nullptr, GetCurrentThreadId()) : nullptr;
  state->tracking = true;
  const UINT command =
      UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                          state->at.x, state->at.y, 0, owner, nullptr));
  state->tracking = false;
  state->open = false;
  ResetPointerConfinement();
  if (hook) UnhookWindowsHookEx(hook);
  liftToSwallow = false;
  // The owner's loop learns that the menu has gone.
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (command == 0 || !state->alive) return;
  state->backend.Post([state, line = int(command) - 1] {
    if (state->alive) state->chosen(line);
  });
}

} // namespace

TWin32Menu::TWin32Menu(TBackend& backend, HWND fallbackOwner, const std::vector<TMenuLine>& lines, TPoint at,
                       TMenuOpenedBy by, std::function<void(int)> chosen)
    : state_(std::make_shared<State>(State{backend, fallbackOwner, lines, at, by, std::move(chosen)})) {
  backend.Post([state = state_] { Track(state); });
}

TWin32Menu::~TWin32Menu() {
  Close();
  state_->alive = false;
}

bool TWin32Menu::IsOpen() const { return state_->open; }

void TWin32Menu::Close() {
  // A menu not yet on the screen never opens.
  if (state_->tracking) EndMenu();
  state_->open = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32MessageBox.h"

#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <algorithm>

namespace {

// Dialog units are not used: the box is laid out in pixels of the message font.
constexpr int kMargin = 12;
constexpr int kGap = 10;
constexpr int kIcon = 32;
constexpr int kTextWidth = 360;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;

// The boxes open on this thread, for the loop's keys.
thread_local std::vector<HWND> openBoxes;

// The static's initialiser runs on the first call only. If registration throws, the static stays
// unset and the next box tries again.
void RegisterOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = TWin32MessageBox::kClassName;
    if (!RegisterClassExW(&type)) ThrowLastError("RegisterClassExW(error box)");
    return true;
  }();
  (void)registered;
}

struct Others {
  HWND box;
  std::vector<HWND>* disabled;
};

// Records only the windows it disables itself, so one that was already disabled, by a modal run
// for instance, is still disabled after the box has gone.
BOOL CALLBACK DisableOther(HWND hwnd, LPARAM param) {
  auto* others = reinterpret_cast<Others*>(param);
  if (hwnd != others->box && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    others->disabled->push_back(hwnd);
  }
  return TRUE;
}

// The extra character makes room for the terminating null, which GetWindowTextW writes but leaves
// out of the count it returns.
std::wstring WindowText(HWND control) {
  std::wstring text(size_t(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(control, text.data(), int(text.size()))));
  return text;
}

// An empty text has no height, which lets Layout leave out its gap. Otherwise DT_CALCRECT draws
// nothing and fits the rectangle to the wrapped text: narrower than kTextWidth for short lines,
// wider if a single word does not fit.
SIZE TextExtent(HWND control, HFONT font, const std::wstring& text) {
  if (text.empty()) return {0, 0};
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, kTextWidth, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right, r.bottom};
}

} // namespace

TWin32MessageBox::TWin32MessageBox(const std::string& title, const std::string& message, const std::string& detail,
                                   std::function<void()> closed)
    : closed_(std::move(closed)) {
  RegisterOnce(&TWin32MessageBox::Procedure);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The size is provisional; Layout sets the real one before the box is shown.
  hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName, Widen(title).c_str(),
                          WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, GetActiveWindow(), nullptr, instance,
                          nullptr);
  if (!hwnd_) ThrowLastError("CreateWindowExW(error box)");
  // Messages sent while the window was being created found no pointer here and took the default
  // handling.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  const auto child = [&](const wchar_t* type, const std::string& text, DWORD style, int id) {
    HWND control = CreateWindowExW(0, type, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                                   reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  icon_ = child(L"STATIC", "", SS_ICON, -1);
  SendMessageW(icon_, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
  message_ = child(L"STATIC", message, SS_LEFT | SS_NOPREFIX, -1);
  detail_ = child(L"STATIC", detail, SS_LEFT | SS_NOPREFIX, -1);
  // The IDOK identifier is what Procedure looks for when the button is pressed or Enter is typed.
  ok_ = child(L"BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
  Layout();

  // The other windows are disabled only after the steps that can throw through ThrowLastError, so
  // a failure there leaves them taking input.
  Others others{hwnd_, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&others));
  openBoxes.push_back(hwnd_);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(ok_);
}

TWin32MessageBox::~TWin32MessageBox() { Dismantle(); }

// Runs its steps once: a null `hwnd_` marks the box as closed, so the destructor does nothing more
// after Finish.
void TWin32MessageBox::Dismantle() {
  if (!hwnd_) return;
  std::erase(openBoxes, hwnd_);
  // The windows come back before the box goes, so that one of them takes the activation.
  for (HWND other : disabled_)
    if (IsWindow(other)) EnableWindow(other, TRUE);
  disabled_.clear();
  // Messages sent during the destruction then no longer reach this object.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  // The controls drew with this font, so it outlives them.
  DeleteObject(font_);
  font_ = nullptr;
}

void TWin32MessageBox::SetDetail(const std::string& detail) {
  if (!hwnd_) return;
  SetWindowTextW(detail_, Widen(detail).c_str());
  Layout();
}

// Places the controls from the measured texts, then sizes the box around them. With a message of
// 200 by 15 and no detail, the text starts at 12 + 32 + 10 = 54, the button's top is max(27, 44) +
// 10 = 54, and the client area is 266 wide and 54 + 26 + 12 = 92 high.
void TWin32MessageBox::Layout() {
  const SIZE message = TextExtent(message_, font_, WindowText(message_));
  const SIZE detail = TextExtent(detail_, font_, WindowText(detail_));
  const int textLeft = kMargin + kIcon + kGap;
  const int textWidth = std::max<int>({message.cx, detail.cx, kButtonWidth});
  int y = kMargin;
  MoveWindow(icon_, kMargin, kMargin, kIcon, kIcon, TRUE);
  MoveWindow(message_, textLeft, y, textWidth, message.cy, TRUE);
  y += message.cy;
  if (detail.cy) y += kGap;
  MoveWindow(detail_, textLeft, y, textWidth, detail.cy, TRUE);
  // The button goes below the text or the icon, whichever reaches lower.
  y = std::max<int>(y + detail.cy, kMargin + kIcon) + kGap;
  const int width = textLeft + textWidth + kMargin;
  MoveWindow(ok_, width - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight, TRUE);
  RECT frame{0, 0, width, y + kButtonHeight + kMargin};
  // Grows the client rectangle by the caption and borders. Its left and top may turn negative, so
  // the outer size is taken as differences.
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& screen = monitor.rcWork;
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // Centred on the primary monitor's work area, again after each change of the detail, and without
  // taking the activation.
  SetWindowPos(hwnd_, HWND_TOPMOST, screen.left + (screen.right - screen.left - w) / 2,
               screen.top + (screen.bottom - screen.top - h) / 2, w, h, SWP_NOACTIVATE);
}

// Dismantling first means `closed` runs with the box gone and the other windows taking input
// again, so it can open another box.
void TWin32MessageBox::Finish() {
  // `closed` may destroy this object: it is called last, from the stack.
  const std::function<void()> closed = std::move(closed_);
  Dismantle();
  if (closed) closed();
}

// True means the key was used up and must not be dispatched again. Enter or Escape may close the
// box inside IsDialogMessageW, which removes it from `openBoxes`; returning at once keeps the loop
// from going on over the changed list.
bool TWin32MessageBox::HandleKeys(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (HWND box : openBoxes)
    if (IsDialogMessageW(box, &message)) return true;
  return false;
}

LRESULT CALLBACK TWin32MessageBox::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<TWin32MessageBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    switch (message) {
    case WM_COMMAND:
      // IsDialogMessageW sends IDCANCEL for Escape even though the box has no such button.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        // The object may be gone after this call, so nothing of `self` is used afterwards.
        self->Finish();
        return 0;
      }
      break;
    case WM_CLOSE: self->Finish(); return 0;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      // The texts and the icon take the box's own background. The brush belongs to the system and
      // is not deleted here.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: break;
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

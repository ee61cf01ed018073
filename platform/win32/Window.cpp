// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Window.h"

#include "win32/Resources.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <windowsx.h>

#include <cmath>
#include <vector>

namespace {

// The system command that moves a window by the mouse until the button is released.
constexpr WPARAM kMoveByMouse = 0xF012;
// The signature Windows puts in the extra information of mouse messages made from touch or a pen.
constexpr LPARAM kSignatureMask = 0xFFFFFF00;
constexpr LPARAM kFingerSignature = 0xFF515700;

// The static is set by the lambda's first successful run, so later windows skip the registration.
// If RegisterClassExW fails, the exception leaves the static uninitialised and the next call tries
// again.
void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = &Win32Window::Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
    type.hIconSm = static_cast<HICON>(LoadImageW(type.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = Win32Window::kClassName;
    if (!RegisterClassExW(&type)) ThrowLastError("RegisterClassExW");
    return true;
  }();
  (void)registered;
}

RECT PrimaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

} // namespace

// The window starts hidden and 1x1, to be sized by Place or FullScreenTopmost. The pointer to this
// object is stored only after CreateWindowExW returns, so messages sent during creation go to
// DefWindowProcW and do not reach client_.
Win32Window::Win32Window(TWindowClient& client) : client_(client) {
  RegisterClassOnce();
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, Win32Window::kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1, 1,
                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) ThrowLastError("CreateWindowExW");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Window::~Win32Window() {
  // Cleared first, since DestroyWindow sends messages of its own, and Procedure must not hand them
  // to an object that is going away.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void Win32Window::Show() { ShowWindow(hwnd_, SW_SHOW); }
void Win32Window::Hide() { ShowWindow(hwnd_, SW_HIDE); }

void Win32Window::Raise() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd_);
}

void Win32Window::KeepOnTop() {
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32Window::Visible() const { return IsWindowVisible(hwnd_); }

void Win32Window::FullScreenTopmost() {
  const RECT r = PrimaryMonitor();
  SetWindowPos(hwnd_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  UpdateScrollBars();
}

// `size` is the client area, so the frame of the current style is added around it: 400 logical
// pixels at scale 2 become 800 device pixels plus the borders. Since the style is read here,
// SetBorder has to come first. `at` places the outer corner, not the client area's. On a monitor
// 1920 wide, a window 800 wide is centred at 560.
void Win32Window::Place(TSize size, std::optional<TPoint> at) {
  const int scale = DeviceScale();
  RECT frame{0, 0, size.width * scale, size.height * scale};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int left, top;
  if (at) {
    left = at->x * scale;
    top = at->y * scale;
  } else {
    const RECT r = PrimaryMonitor();
    left = r.left + (r.right - r.left - width) / 2;
    top = r.top + (r.bottom - r.top - height) / 2;
  }
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// `at` is in device pixels, as Frame returns them, while Place multiplies its own by the device
// scale.
void Win32Window::MoveTo(TPoint at) {
  SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect Win32Window::Frame() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return {r.left, r.top, r.right, r.bottom};
}

TSize Win32Window::ClientSize() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  const int s = DeviceScale();
  return {int(r.right) / s, int(r.bottom) / s};
}

// One of the two styles replaces the other, and the remaining bits, such as visibility, are kept.
// The outer size stays, so a new frame takes its room from the client area until Place is called.
void Win32Window::SetBorder(bool border) {
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~LONG_PTR(WS_POPUP | WS_OVERLAPPEDWINDOW);
  style |= border ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  if (style == GetWindowLongPtrW(hwnd_, GWL_STYLE)) return;
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The region is made before the window is touched, so malformed data throws and leaves the old
// shape. It is built for the device scale at the time of this call.
void Win32Window::SetShape(std::string_view mask2) {
  // The window owns the region from here on; nullptr gives the rectangle back.
  SetWindowRgn(hwnd_, CreateRegionFromMask2(mask2, DeviceScale()), TRUE);
}

void Win32Window::SetShape(const std::vector<TRect>& rects) {
  SetWindowRgn(hwnd_, CreateRegionFromRects(rects, DeviceScale()), TRUE);
}

// Mouse captured the pointer at the press, and the system's move loop needs the capture for
// itself. SendMessageW returns once that loop has ended.
void Win32Window::MoveWithPointer() {
  ReleaseCapture();
  SendMessageW(hwnd_, WM_SYSCOMMAND, kMoveByMouse, 0);
}

void Win32Window::SetTitle(std::string_view title) { SetWindowTextW(hwnd_, Widen(title).c_str()); }

void Win32Window::SetTaskBarRole(TTaskBarRole role) {
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  style |= role == TTaskBarRole::Entry ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (style == GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)) return;
  // The task bar reads the style when a window is shown, so a shown window is shown again.
  const bool shown = Visible();
  if (shown) ShowWindow(hwnd_, SW_HIDE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, style);
  if (shown) ShowWindow(hwnd_, SW_SHOWNA);
}

void Win32Window::SetCursor(HCURSOR cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  // The pointer shows the new shape at once if it is over the client area, not at its next move.
  POINT at;
  // WindowFromPoint rules out a window lying on top, and the hit test rules out the frame and the
  // scroll bars, whose pointers the system chooses.
  if (GetCursorPos(&at) && WindowFromPoint(at) == hwnd_ &&
      SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTCLIENT)
    ::SetCursor(cursor_);
}

void Win32Window::SetContentSize(TSize size) {
  content_ = size;
  UpdateScrollBars();
}

void Win32Window::SetScrolling(bool scrolling) {
  scrolling_ = scrolling;
  UpdateScrollBars();
}

TPoint Win32Window::ScrollOffset() const { return scroll_; }

void Win32Window::CaptureMouse(bool capture) {
  if (capture)
    SetCapture(hwnd_);
  else if (GetCapture() == hwnd_)
    ReleaseCapture();
}

// Content coordinates become client ones by taking off the scroll offset before scaling: an edge
// at 100, scrolled by 30 at scale 2, lies at device pixel 140. Mouse and Paint go the other way.
void Win32Window::Invalidate(const TRect& a) {
  const int s = DeviceScale();
  const RECT r{(a.left - scroll_.x) * s, (a.top - scroll_.y) * s, (a.right - scroll_.x) * s,
               (a.bottom - scroll_.y) * s};
  InvalidateRect(hwnd_, &r, FALSE);
}

void Win32Window::PaintPending() {
  if (!held_) UpdateWindow(hwnd_);
}

// Paint uses up the update regions that arrive during a hold without drawing them, so the end of
// the hold asks for the whole client area.
void Win32Window::HoldPainting(bool hold) {
  held_ = hold;
  if (!hold) InvalidateRect(hwnd_, nullptr, FALSE);
}

double Win32Window::Scale() const { return GetDpiForWindow(hwnd_) / 96.0; }

// 120 DPI is 1.25 and gives 1; 144 DPI is exactly 1.5 and gives 2, as does anything above.
int Win32Window::DeviceScale() const { return Scale() >= 1.5 ? 2 : 1; }

void Win32Window::UpdateScrollBars() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int s = DeviceScale();
  for (const auto& [bar, content, page] : {std::tuple{SB_HORZ, content_.width * s, int(client.right)},
                                           std::tuple{SB_VERT, content_.height * s, int(client.bottom)}}) {
    const bool needed = scrolling_ && content > page;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The highest position is nMax - nPage + 1: for content of 1000 and a page of 600 it is 999 -
    // 600 + 1 = 400, which puts the last pixel at the edge. An empty range hides the bar.
    info.nMax = needed ? content - 1 : 0;
    info.nPage = UINT(needed ? page : 0);
    SetScrollInfo(hwnd_, bar, &info, TRUE);
    // With no bar left to scroll back, a leftover offset would keep the content shifted.
    if (!needed) (bar == SB_HORZ ? scroll_.x : scroll_.y) = 0;
  }
}

void Win32Window::Scroll(int bar, WPARAM wparam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(wparam)) {
  case SB_LINEUP: position -= 16; break;
  case SB_LINEDOWN: position += 16; break;
  case SB_PAGEUP: position -= int(info.nPage); break;
  case SB_PAGEDOWN: position += int(info.nPage); break;
  // nTrackPos has 32 bits, while the position in wparam has only 16 and would wrap on long
  // content.
  case SB_THUMBTRACK: position = info.nTrackPos; break;
  default: break;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(hwnd_, bar, &info, TRUE);
  // Read back because the system clamps the position: 350 plus a page of 600 becomes 400 where
  // that is the highest.
  GetScrollInfo(hwnd_, bar, &info);
  const int logical = info.nPos / DeviceScale();
  int& offset = bar == SB_HORZ ? scroll_.x : scroll_.y;
  if (offset == logical) return;
  offset = logical;
  InvalidateRect(hwnd_, nullptr, FALSE);
  client_.Scrolled();
}

void Win32Window::Paint() {
  PAINTSTRUCT paint;
  // BeginPaint has to run even during a hold: it validates the update region, and without that
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(hwnd_, &paint);
  if (held_) {
    // What was asked for is painted in full once the hold ends.
    EndPaint(hwnd_, &paint);
    return;
  }
  RECT client{};
  GetClientRect(hwnd_, &client);
  surface_.Resize(client.right, client.bottom);
  const int s = DeviceScale();
  {
    TGdiCanvas canvas(surface_, s, scroll_);
    const RECT& d = paint.rcPaint;
    // The dirty rectangle is widened to whole logical pixels, left and top rounding down, right
    // and bottom up. At scale 2 with an offset of 10, device pixels 3 to 7 become 11 to 14.
    const int left = d.left / s + scroll_.x, top = d.top / s + scroll_.y;
    client_.Paint(canvas, {left, top, (d.right + s - 1) / s + scroll_.x, (d.bottom + s - 1) / s + scroll_.y});
  }
  GdiFlush();
  const RECT& d = paint.rcPaint;
  BitBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, surface_.Dc(), d.left, d.top, SRCCOPY);
  EndPaint(hwnd_, &paint);
  client_.Painted();
}

void Win32Window::Mouse(TNativeMouseAction action, TMouseButton button, WPARAM wparam, LPARAM lparam) {
  if (!tracking_) {
    // Asks for WM_MOUSELEAVE once the pointer leaves the client area.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd_;
    tracking_ = TrackMouseEvent(&track);
  }
  TNativeMouseEvent event;
  event.action = action;
  event.button = button;
  const int s = DeviceScale();
  // While captured, the pointer can be left of or above the client area. At scale 2, -1 floors to
  // -1, still outside, where integer division would give 0, inside.
  event.at = {int(std::floor(GET_X_LPARAM(lparam) / double(s))) + scroll_.x,
              int(std::floor(GET_Y_LPARAM(lparam) / double(s))) + scroll_.y};
  // Where the pointer was when the message was made, which a window moving under it keeps.
  const DWORD global = GetMessagePos();
  event.global = {GET_X_LPARAM(global), GET_Y_LPARAM(global)};
  if (wparam & MK_SHIFT) event.shift |= ssShift;
  if (wparam & MK_CONTROL) event.shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) event.shift |= ssAlt;
  if (wparam & MK_LBUTTON) event.shift |= ssLeft;
  if (wparam & MK_RBUTTON) event.shift |= ssRight;
  if (wparam & MK_MBUTTON) event.shift |= ssMiddle;
  // Windows marks the mouse messages it makes from a finger or a pen in their extra information.
  event.fromFinger = (GetMessageExtraInfo() & kSignatureMask) == kFingerSignature;
  // The window keeps the pointer while any button is down, so that the control pressed hears
  // every move and the release, outside the window too.
  if (action == TNativeMouseAction::Press)
    SetCapture(hwnd_);
  else if (action == TNativeMouseAction::Release && !(wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) &&
           GetCapture() == hwnd_)
    ReleaseCapture();
  // Comes last, so that a capture changed by the client during the event, by CaptureMouse or
  // MoveWithPointer, is not overridden here.
  client_.Mouse(event);
}

LRESULT CALLBACK Win32Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  // Nothing may unwind through the system's code that called the procedure.
  try {
    return window->Handle(message, wparam, lparam);
  } catch (...) {
    ReportUnhandled(std::current_exception());
    return 0;
  }
}

LRESULT Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  using MouseAction = TNativeMouseAction;
  switch (message) {
  case WM_PAINT: Paint(); return 0;
  // Claims the erasing is done: Paint covers the dirty rectangle from surface_, and a background
  // drawn first would flicker.
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: Mouse(MouseAction::Press, mbLeft, wparam, lparam); return 0;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK: Mouse(MouseAction::Press, mbRight, wparam, lparam); return 0;
  case WM_MBUTTONDOWN: Mouse(MouseAction::Press, mbMiddle, wparam, lparam); return 0;
  case WM_LBUTTONUP: Mouse(MouseAction::Release, mbLeft, wparam, lparam); return 0;
  case WM_RBUTTONUP: Mouse(MouseAction::Release, mbRight, wparam, lparam); return 0;
  case WM_MBUTTONUP: Mouse(MouseAction::Release, mbMiddle, wparam, lparam); return 0;
  case WM_MOUSEMOVE: Mouse(MouseAction::Move, mbLeft, wparam, lparam); return 0;
  case WM_MOUSELEAVE:
    tracking_ = false;
    client_.PointerLeft();
    return 0;
  case WM_SETCURSOR:
    if (LOWORD(lparam) == HTCLIENT && cursor_) {
      ::SetCursor(cursor_);
      return TRUE;
    }
    break;
  case WM_HSCROLL: Scroll(SB_HORZ, wparam); return 0;
  case WM_VSCROLL: Scroll(SB_VERT, wparam); return 0;
  case WM_SIZE:
    UpdateScrollBars();
    client_.Resized();
    break;
  // DefWindowProcW would destroy the window; here the client decides, and the destructor destroys
  // it.
  case WM_CLOSE: client_.CloseRequested(); return 0;
  case WM_DPICHANGED: {
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
    // A new size sends WM_SIZE from within this call, so the client can hear Resized before
    // ScaleChanged.
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    client_.ScaleChanged(Scale());
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  }
  default: break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

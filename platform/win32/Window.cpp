// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Window.h"

#include "win32/Resources.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"TabulaForm";
// The system command that moves a window by the mouse until the button is released.
constexpr WPARAM kMoveByMouse = 0xF012;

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
    type.lpszClassName = kClassName;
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

HRGN CreateRegionFromRects(std::span<const RECT> rects, int scale) {
  // Exactly the block the definitions store after their byte count: a header, then the list.
  std::vector<char> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(rects.size());
  data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  RECT bounds = rects.empty() ? RECT{} : rects.front();
  auto* list = reinterpret_cast<RECT*>(data->Buffer);
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    list[i] = {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
    bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
              std::max(bounds.bottom, r.bottom)};
  }
  data->rdh.rcBound = {bounds.left * scale, bounds.top * scale, bounds.right * scale, bounds.bottom * scale};
  HRGN region = ExtCreateRegion(nullptr, DWORD(block.size()), data);
  if (!region) ThrowLastError("ExtCreateRegion");
  return region;
}

Win32Window::Win32Window(backend::WindowClient& client) : client_(client) {
  RegisterClassOnce();
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1, 1, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) ThrowLastError("CreateWindowExW");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Window::~Win32Window() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void Win32Window::Show() { ShowWindow(hwnd_, SW_SHOW); }
void Win32Window::Hide() { ShowWindow(hwnd_, SW_HIDE); }

void Win32Window::Raise() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd_);
}

bool Win32Window::Visible() const { return IsWindowVisible(hwnd_); }

void Win32Window::FullScreenTopmost() {
  const RECT r = PrimaryMonitor();
  SetWindowPos(hwnd_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  UpdateScrollBars();
}

void Win32Window::Place(backend::Point size, std::optional<backend::Point> at) {
  const int scale = DeviceScale();
  const int width = size.x * scale, height = size.y * scale;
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

backend::Rect Win32Window::Frame() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Win32Window::SetShape(const RegionData*) {
  // The layer's parsed region arrives with the neutral region type; until then SetShapeRects
  // takes its rectangles.
  SetShapeRects({});
}

void Win32Window::SetShapeRects(std::span<const RECT> rects) {
  if (rects.empty()) {
    SetWindowRgn(hwnd_, nullptr, TRUE);
    return;
  }
  // The window owns the region from here on.
  SetWindowRgn(hwnd_, CreateRegionFromRects(rects, DeviceScale()), TRUE);
}

void Win32Window::MoveWithPointer() {
  ReleaseCapture();
  SendMessageW(hwnd_, WM_SYSCOMMAND, kMoveByMouse, 0);
}

void Win32Window::SetTitle(std::string_view title) { SetWindowTextW(hwnd_, Widen(title).c_str()); }

void Win32Window::SetTaskBarRole(backend::TaskBarRole role) {
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  style |= role == backend::TaskBarRole::Entry ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  // The task bar reads the style when a window is shown, so a shown window is shown again.
  const bool shown = Visible();
  if (shown) ShowWindow(hwnd_, SW_HIDE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, style);
  if (shown) ShowWindow(hwnd_, SW_SHOWNA);
}

void Win32Window::SetContentSize(backend::Point size) {
  content_ = size;
  UpdateScrollBars();
}

backend::Point Win32Window::ScrollOffset() const { return scroll_; }

void Win32Window::CaptureMouse(bool capture) {
  if (capture)
    SetCapture(hwnd_);
  else if (GetCapture() == hwnd_)
    ReleaseCapture();
}

void Win32Window::Invalidate(const backend::Rect& a) {
  const int s = DeviceScale();
  const RECT r{(a.left - scroll_.x) * s, (a.top - scroll_.y) * s, (a.left - scroll_.x + a.width) * s,
               (a.top - scroll_.y + a.height) * s};
  InvalidateRect(hwnd_, &r, FALSE);
}

double Win32Window::Scale() const { return GetDpiForWindow(hwnd_) / 96.0; }

// Pictures come at 1x and 2x only, so the device scale is the nearer of the two.
int Win32Window::DeviceScale() const { return Scale() >= 1.5 ? 2 : 1; }

void Win32Window::UpdateScrollBars() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int s = DeviceScale();
  for (const auto& [bar, content, page] : {std::tuple{SB_HORZ, content_.x * s, int(client.right)},
                                           std::tuple{SB_VERT, content_.y * s, int(client.bottom)}}) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = content > page ? content - 1 : 0;
    info.nPage = UINT(content > page ? page : 0);
    SetScrollInfo(hwnd_, bar, &info, TRUE);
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
  case SB_THUMBTRACK: position = info.nTrackPos; break;
  default: break;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(hwnd_, bar, &info, TRUE);
  GetScrollInfo(hwnd_, bar, &info);
  const int logical = info.nPos / DeviceScale();
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = logical;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Window::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  surface_.Resize(client.right, client.bottom);
  const int s = DeviceScale();
  {
    GdiCanvas canvas(surface_, s, scroll_);
    const RECT& d = paint.rcPaint;
    const int left = d.left / s + scroll_.x, top = d.top / s + scroll_.y;
    client_.Paint(canvas,
                  {left, top, (d.right + s - 1) / s + scroll_.x - left, (d.bottom + s - 1) / s + scroll_.y - top});
  }
  GdiFlush();
  const RECT& d = paint.rcPaint;
  BitBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, surface_.Dc(), d.left, d.top, SRCCOPY);
  EndPaint(hwnd_, &paint);
}

void Win32Window::Mouse(backend::MouseAction action, TMouseButton button, WPARAM wparam, LPARAM lparam) {
  backend::MouseEvent event;
  event.action = action;
  event.button = button;
  const int s = DeviceScale();
  event.at = {int(std::floor(GET_X_LPARAM(lparam) / double(s))) + scroll_.x,
              int(std::floor(GET_Y_LPARAM(lparam) / double(s))) + scroll_.y};
  if (wparam & MK_SHIFT) event.shift |= ssShift;
  if (wparam & MK_CONTROL) event.shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) event.shift |= ssAlt;
  if (wparam & MK_LBUTTON) event.shift |= ssLeft;
  if (wparam & MK_RBUTTON) event.shift |= ssRight;
  if (wparam & MK_MBUTTON) event.shift |= ssMiddle;
  client_.Mouse(event);
}

LRESULT CALLBACK Win32Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Handle(message, wparam, lparam);
}

LRESULT Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  using backend::MouseAction;
  switch (message) {
  case WM_PAINT: Paint(); return 0;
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
  case WM_HSCROLL: Scroll(SB_HORZ, wparam); return 0;
  case WM_VSCROLL: Scroll(SB_VERT, wparam); return 0;
  case WM_SIZE: UpdateScrollBars(); break;
  case WM_CLOSE: client_.CloseRequested(); return 0;
  case WM_DPICHANGED: {
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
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

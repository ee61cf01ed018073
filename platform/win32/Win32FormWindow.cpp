// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32FormWindow.h"

#include "backend/Canvas.h"
#include "win32/Win32Backend.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Every window stands in the task bar and the window switcher under the program's name; what
// its definition calls it is its role.
constexpr char kProgramName[] = "Tabula";

HCURSOR SystemCursor(TCursor cursor) {
  LPCWSTR shape = IDC_ARROW;
  switch (cursor) {
  case crHandPoint: shape = IDC_HAND; break;
  case crHourGlass: shape = IDC_WAIT; break;
  case crCross: shape = IDC_CROSS; break;
  case crIBeam: shape = IDC_IBEAM; break;
  case crSizeAll: shape = IDC_SIZEALL; break;
  default: break;
  }
  return LoadCursorW(nullptr, shape);
}

bool IsFormWindow(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return std::wstring_view(name) == Win32Window::kClassName;
}

} // namespace

TWin32FormWindow::TWin32FormWindow(Win32Backend& backend, TFormWindowClient& owner, TWindowFrame& frame)
    : backend_(backend), owner_(owner), frame_(frame) {
  window_.SetTitle(kProgramName);
  ApplyCursor();
}

TWin32FormWindow::~TWin32FormWindow() {
  for (HWND hwnd : disabled_) EnableWindow(hwnd, TRUE);
}

void TWin32FormWindow::SetSurfaceClient(TSurfaceClient* client) {
  client_ = client;
  InvalidateRect(window_.Handle(), nullptr, FALSE);
}

void TWin32FormWindow::SetBorder(bool border) { window_.SetBorder(border); }

void TWin32FormWindow::SetColor(TColor colour) {
  if (colour == colour_) return;
  colour_ = colour;
  InvalidateRect(window_.Handle(), nullptr, FALSE);
}

void TWin32FormWindow::SetCursor(TCursor cursor) {
  windowCursor_ = cursor;
  ApplyCursor();
}

void TWin32FormWindow::ShowCursor(TCursor cursor) {
  requested_ = cursor;
  ApplyCursor();
}

// Controls whose cursor is crDefault show their window's, as the platform does.
void TWin32FormWindow::ApplyCursor() {
  window_.SetCursor(SystemCursor(requested_ != crDefault ? requested_ : windowCursor_));
}

TSize TWin32FormWindow::ClientSize() const {
  // The client area as the form sizes it, with the scroll bars that may take part of it.
  HWND hwnd = window_.Handle();
  RECT frame{};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  const int scale = window_.DeviceScale();
  return {int(outer.right - outer.left - (frame.right - frame.left)) / scale,
          int(outer.bottom - outer.top - (frame.bottom - frame.top)) / scale};
}

void TWin32FormWindow::ResizeClient(TSize size) {
  const int scale = window_.DeviceScale();
  RECT frame{0, 0, size.width * scale, size.height * scale};
  HWND hwnd = window_.Handle();
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32FormWindow::SetAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  window_.SetScrolling(autoScroll);
}

void TWin32FormWindow::SetContentExtent(TSize extent) {
  if (extent.width == extent_.width && extent.height == extent_.height) return;
  extent_ = extent;
  window_.SetContentSize(extent);
  if (client_) client_->Resized();
}

void TWin32FormWindow::SetPlacement(TWindowPlacement placement, const TRect& designed) {
  placement_ = placement;
  designed_ = designed;
}

TSize TWin32FormWindow::Size() const {
  // The surface is as large as what the controls cover, however small the window.
  const TSize client = window_.ClientSize();
  if (!autoScroll_) return client;
  return {std::max(client.width, extent_.width), std::max(client.height, extent_.height)};
}

void TWin32FormWindow::PaintNow(const TRect& area) {
  window_.Invalidate(area);
  window_.PaintPending();
}

void TWin32FormWindow::PlaceOnFirstShow() {
  if (placed_) return;
  placed_ = true;
  const TSize size{designed_.Width(), designed_.Height()};
  switch (placement_) {
  case TWindowPlacement::ScreenCentre: window_.Place(size, std::nullopt); break;
  case TWindowPlacement::Designed: window_.Place(size, TPoint{designed_.left, designed_.top}); break;
  case TWindowPlacement::Default: {
    // Where the system put the window when it was made.
    const TRect frame = window_.Frame();
    window_.Place(size, TPoint{frame.left, frame.top});
    break;
  }
  }
}

void TWin32FormWindow::Show(TFormWindow* mainWindow) {
  HWND hwnd = window_.Handle();
  // A window manager may refuse a program's own raise over the window it keeps active, but it
  // brings a window to the front and activates it as it comes on screen: a window already
  // shown behind another is taken off the screen for that moment first. Behind the other one,
  // nothing of it showed anyway.
  if (window_.Visible() && GetForegroundWindow() != hwnd) ShowWindow(hwnd, SW_HIDE);
  TakeTaskBar(mainWindow);
  if (fullScreen_) {
    window_.FullScreenTopmost();
  } else {
    PlaceOnFirstShow();
  }
  // Above every other window of the program, the full-screen ones included, which are top-most.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd);
  if (client_) client_->ShowingChanged();
}

void TWin32FormWindow::TakeTaskBar(TFormWindow* mainWindow) {
  // One window at a time stands in the task bar and the window switcher: the one last brought
  // to the front, unless another window owns it, as the board owns the card, or it comes before
  // the main window, which will lie over it. The window is off the screen here, so its own style
  // is read when it is shown; the others stay on the screen and lose theirs, which a change of
  // frame makes the system apply (wine then tells the window manager at once).
  HWND hwnd = window_.Handle();
  const bool owned = GetWindow(hwnd, GW_OWNER) != nullptr;
  const bool beforeMain = mainWindow && mainWindow != this && !mainWindow->Visible();
  window_.SetTaskBarRole(owned || beforeMain ? TTaskBarRole::None : TTaskBarRole::Entry);
  if (owned || beforeMain) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND other, LPARAM self) -> BOOL {
        const LONG_PTR style = GetWindowLongPtrW(other, GWL_EXSTYLE);
        if (other != HWND(self) && IsFormWindow(other) && (style & WS_EX_APPWINDOW)) {
          SetWindowLongPtrW(other, GWL_EXSTYLE, (style & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
          SetWindowPos(other, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        return TRUE;
      },
      LPARAM(hwnd));
}

void TWin32FormWindow::Hide() {
  if (!window_.Visible()) return;
  window_.Hide();
  pointerInside_ = false;
  if (client_) client_->ShowingChanged();
}

void TWin32FormWindow::MakeModal() {
  HWND hwnd = window_.Handle();
  // Owned by the window it was opened from, which it therefore always lies above, and to which
  // the system gives the focus back when it is hidden.
  HWND opener = GetForegroundWindow();
  if (opener && opener != hwnd && IsFormWindow(opener)) SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, LONG_PTR(opener));
}

void TWin32FormWindow::RunModal() {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND other, LPARAM param) -> BOOL {
        auto* self = reinterpret_cast<TWin32FormWindow*>(param);
        if (other != self->window_.Handle() && IsFormWindow(other) && IsWindowEnabled(other)) {
          EnableWindow(other, FALSE);
          self->disabled_.push_back(other);
        }
        return TRUE;
      },
      LPARAM(this));
  modalEnded_ = false;
  backend_.RunModal([this] { return modalEnded_; });
  // The others take input again before this one hides, so that the focus goes back to its owner.
  for (HWND other : std::exchange(disabled_, {})) EnableWindow(other, TRUE);
}

void TWin32FormWindow::EndModal() {
  modalEnded_ = true;
  // The loop waits for a message before it asks again.
  PostMessageW(window_.Handle(), WM_NULL, 0, 0);
}

void TWin32FormWindow::SetShape(const std::vector<TRect>& rects,
                                const std::function<const std::vector<TRect>&()>& sharp) {
  HWND hwnd = window_.Handle();
  const int scale = window_.DeviceScale();
  if (rects.empty()) {
    SetWindowRgn(hwnd, nullptr, TRUE);
    return;
  }
  // At twice the size, the outline drawn at that size is the finer one.
  const std::vector<TRect>* fine = scale == 2 && sharp ? &sharp() : nullptr;
  HRGN region = fine && !fine->empty() ? CreateRegionFromRects(*fine, 1) : CreateRegionFromRects(rects, scale);
  // The window owns the region from here on.
  SetWindowRgn(hwnd, region, TRUE);
}

void TWin32FormWindow::BeginMove(TPoint global) {
  const TRect frame = window_.Frame();
  grip_ = {global.x - frame.left, global.y - frame.top};
  moving_ = true;
}

void TWin32FormWindow::MoveTo(TPoint global) {
  if (moving_) window_.MoveTo({global.x - grip_.x, global.y - grip_.y});
}

void TWin32FormWindow::EndMove() {
  if (!moving_) return;
  moving_ = false;
  // Wine may stack the owner over a window it has just moved, both being top-most, and then send
  // the owner, which the modal run disables, every click meant for the moved one.
  window_.KeepOnTop();
}

void TWin32FormWindow::Paint(TCanvas& canvas, const TRect& dirty) {
  canvas.FillRect(dirty, colour_);
  if (client_) client_->Paint(canvas, dirty);
}

void TWin32FormWindow::Mouse(const TNativeMouseEvent& event) {
  if (!client_) return;
  if (!pointerInside_) {
    pointerInside_ = true;
    client_->PointerEntered(event.at, event.onTouchScreen);
  }
  client_->Pointer(event);
}

void TWin32FormWindow::PointerLeft() {
  pointerInside_ = false;
  if (client_) client_->PointerLeft();
}

void TWin32FormWindow::ScaleChanged(double) {
  if (client_) client_->ScaleChanged();
}

void TWin32FormWindow::Resized() {
  if (client_) client_->Resized();
}

void TWin32FormWindow::Scrolled() {
  if (client_) client_->Moved();
}

void TWin32FormWindow::Painted() {
  if (afterPaint_) std::exchange(afterPaint_, {})();
}

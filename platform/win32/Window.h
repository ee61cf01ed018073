// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/NativeWindow.h"
#include "win32/Canvas.h"

#include <windows.h>

#include <span>

// One top-level window of the program, a form's: borderless, painted from a DIB section.
class Win32Window : public backend::Window {
public:
  explicit Win32Window(backend::WindowClient& client);
  ~Win32Window() override;

  void Show() override;
  void Hide() override;
  void Raise() override;
  bool Visible() const override;
  void FullScreenTopmost() override;
  void Place(backend::Point size, std::optional<backend::Point> at) override;
  backend::Rect Frame() const override;
  void SetShape(const RegionData* shape) override;
  void MoveWithPointer() override;
  void SetTitle(std::string_view title) override;
  void SetTaskBarRole(backend::TaskBarRole role) override;
  void SetContentSize(backend::Point size) override;
  backend::Point ScrollOffset() const override;
  void CaptureMouse(bool capture) override;
  void Invalidate(const backend::Rect& area) override;
  double Scale() const override;

  // The shape as rectangles in logical pixels; the window's scale is applied here.
  void SetShapeRects(std::span<const RECT> rects);
  HWND Handle() const { return hwnd_; }

  // The procedure of every form's window, registered with their class.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void Mouse(backend::MouseAction action, TMouseButton button, WPARAM wparam, LPARAM lparam);
  void Scroll(int bar, WPARAM wparam);
  void UpdateScrollBars();
  int DeviceScale() const;

  backend::WindowClient& client_;
  HWND hwnd_ = nullptr;
  DibSurface surface_;
  backend::Point content_;
  backend::Point scroll_;
};

// A region of the rectangles, `scale` device pixels to each of theirs; the caller owns it.
HRGN CreateRegionFromRects(std::span<const RECT> rects, int scale);

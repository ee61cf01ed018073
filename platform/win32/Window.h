// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/NativeWindow.h"
#include "win32/Canvas.h"

#include <windows.h>

#include <string_view>

// One top-level window of the program, a form's: borderless, painted from a DIB section.
class Win32Window : public TNativeWindow {
public:
  explicit Win32Window(TWindowClient& client);
  ~Win32Window() override;

  void Show() override;
  void Hide() override;
  void Raise() override;
  bool Visible() const override;
  void FullScreenTopmost() override;
  void Place(TSize size, std::optional<TPoint> at) override;
  TRect Frame() const override;
  void SetShape(std::string_view mask2) override;
  void MoveWithPointer() override;
  void SetTitle(std::string_view title) override;
  void SetTaskBarRole(TTaskBarRole role) override;
  void SetContentSize(TSize size) override;
  TPoint ScrollOffset() const override;
  void CaptureMouse(bool capture) override;
  void Invalidate(const TRect& area) override;
  double Scale() const override;

  HWND Handle() const { return hwnd_; }

  // The procedure of every form's window, registered with their class.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void Mouse(TNativeMouseAction action, TMouseButton button, WPARAM wparam, LPARAM lparam);
  void Scroll(int bar, WPARAM wparam);
  void UpdateScrollBars();
  int DeviceScale() const;

  TWindowClient& client_;
  HWND hwnd_ = nullptr;
  DibSurface surface_;
  TSize content_;
  TPoint scroll_;
};

// The region of a stored shape (RegionData.h), `scale` device pixels to each of its own, or
// nullptr for its "no region" form; the caller owns it. Throws ERegionError for malformed data.
HRGN CreateRegionFromMask2(std::string_view mask2, int scale);

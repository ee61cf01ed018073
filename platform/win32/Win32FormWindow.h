// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/FormWindow.h"
#include "backend/Surface.h"
#include "win32/Window.h"

#include <functional>
#include <string>
#include <vector>

class Win32Backend;

// A form's window on the Windows API: one native window, whose client area is the surface the
// form's controls lie on, filled with the form's colour where they leave it uncovered.
class TWin32FormWindow : public TFormWindow, public TLayerSurface, private TWindowClient {
public:
  TWin32FormWindow(Win32Backend& backend, TFormWindowClient& owner, TWindowFrame& frame);
  ~TWin32FormWindow() override;

  TLayerSurface& Surface() override { return *this; }
  void SetSurfaceClient(TSurfaceClient* client) override;
  void SetBorder(bool border) override;
  // Window regions always show here (ShapesShowOnScreen), so no window needs to be see-through.
  void SetSeeThrough() override {}
  void SetColor(TColor colour) override;
  void SetCursor(TCursor cursor) override;
  void SetRole(const std::string& role) override { role_ = role; }
  TSize ClientSize() const override;
  void ResizeClient(TSize size) override;
  void SetAutoScroll(bool autoScroll) override;
  bool AutoScroll() const override { return autoScroll_; }
  void SetContentExtent(TSize extent) override;
  void SetPlacement(TWindowPlacement placement, const TRect& designed) override;
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool LeaveToStartUp(std::function<bool()>) override { return false; }
  void Show(TFormWindow* mainWindow) override;
  void Hide() override;
  bool Visible() const override { return window_.Visible(); }
  void MakeModal() override;
  void RunModal() override;
  void EndModal() override;
  void SetShape(const std::vector<TRect>& rects, const std::function<const std::vector<TRect>&()>& sharp) override;
  bool ShapesShowOnScreen() const override { return true; }
  void BeginMove(TPoint global) override;
  void MoveTo(TPoint global) override;
  void EndMove() override;
  bool Moving() const override { return moving_; }

  void Invalidate(const TRect& area) override { window_.Invalidate(area); }
  void PaintNow(const TRect& area) override;
  void ShowCursor(TCursor cursor) override;
  bool Showing() const override { return window_.Visible(); }
  double DevicePixelRatio() const override { return window_.Scale(); }
  TSize Size() const override;
  TWindowFrame* Frame() const override { return &frame_; }

  Win32Window& Native() { return window_; }
  // What the form's definition calls the window.
  const std::string& Role() const { return role_; }
  // Calls `painted` once, after the window's next frame has gone to the screen.
  void AfterNextPaint(std::function<void()> painted) { afterPaint_ = std::move(painted); }
  void HoldPainting(bool hold) { window_.HoldPainting(hold); }

  // The native window of a form's, for the tests that look for it on the screen.
  static TWin32FormWindow& Of(TFormWindow& window) { return dynamic_cast<TWin32FormWindow&>(window); }

private:
  void Paint(TCanvas& canvas, const TRect& dirty) override;
  void Mouse(const TNativeMouseEvent& event) override;
  void CloseRequested() override { owner_.CloseRequested(); }
  void ScaleChanged(double) override;
  void PointerLeft() override;
  void Resized() override;
  void Scrolled() override;
  void Painted() override;

  void PlaceOnFirstShow();
  void TakeTaskBar(TFormWindow* mainWindow);
  void ApplyCursor();

  Win32Backend& backend_;
  TFormWindowClient& owner_;
  TWindowFrame& frame_;
  TSurfaceClient* client_ = nullptr;
  TColor colour_ = clBtnFace;
  TCursor windowCursor_ = crDefault;
  TCursor requested_ = crDefault;
  std::string role_;
  TWindowPlacement placement_ = TWindowPlacement::Designed;
  TRect designed_ = TRect::FromSize(0, 0, 320, 240);
  TSize extent_;
  bool autoScroll_ = true;
  bool fullScreen_ = false;
  bool placed_ = false;
  bool pointerInside_ = false;
  // The modal run, and the windows it disabled.
  bool modalEnded_ = false;
  std::vector<HWND> disabled_;
  // The card's drag: where the pointer holds the window, from its top-left corner.
  bool moving_ = false;
  TPoint grip_;
  std::function<void()> afterPaint_;
  // Made last, so that nothing reaches the form before the rest is whole.
  Win32Window window_{*this};
};

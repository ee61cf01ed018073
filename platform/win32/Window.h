// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Surface.h"
#include "win32/Canvas.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

// What a window tells whoever draws it and takes its input: a form's window, or a test's.
class TWindowClient {
public:
  virtual ~TWindowClient() = default;
  // Draws `dirty` on a canvas in the window's logical pixels, which applies the window's scale
  // and scroll offset.
  virtual void Paint(TCanvas& canvas, const TRect& dirty) = 0;
  virtual void Mouse(const TNativeMouseEvent& event) = 0;
  // The system asked to close the window (Alt+F4, the task bar).
  virtual void CloseRequested() = 0;
  virtual void ScaleChanged(double scale) = 0;
  // The pointer left the client area, having come onto it with the mouse event before.
  virtual void PointerLeft() {}
  // The client area changed its size, or the view scrolled.
  virtual void Resized() {}
  virtual void Scrolled() {}
  // The window has drawn a frame on the screen.
  virtual void Painted() {}
};

// Whether a window stands for the program in the task bar and Alt+Tab.
enum class TTaskBarRole { Entry, None };

// One top-level window of the program: borderless unless asked otherwise, painted from a DIB
// section, its client area scrolled by the system's scroll bars where the content is larger.
class Win32Window {
public:
  explicit Win32Window(TWindowClient& client);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Shows the window where it is, in front of the others, and makes it the active one.
  void Show();
  void Hide();
  void Raise();
  // Back above every other top-most window, without taking the focus.
  void KeepOnTop();
  bool Visible() const;
  // Covers the primary monitor and stays above ordinary windows.
  void FullScreenTopmost();
  // A client area of `size` at `at`, or centred on the primary monitor when `at` is empty.
  void Place(TSize size, std::optional<TPoint> at);
  void MoveTo(TPoint at);
  // The window on the screen, in device pixels.
  TRect Frame() const;
  // The client area's size in logical pixels.
  TSize ClientSize() const;
  // A frame and a title bar from the system, or none.
  void SetBorder(bool border);
  // Only the region is drawn and takes the pointer. `mask2` is the stored form the definitions
  // keep (RegionData.h); its "no region" form gives the whole rectangle back. Throws
  // ERegionError for malformed data.
  void SetShape(std::string_view mask2);
  // The same from rectangles in logical pixels; none give the whole rectangle back.
  void SetShape(const std::vector<TRect>& rects);
  // Called from a left press: the system moves the window with the pointer until the button is
  // released.
  void MoveWithPointer();
  void SetTitle(std::string_view title);
  void SetTaskBarRole(TTaskBarRole role);
  // The pointer's shape over the client area.
  void SetCursor(HCURSOR cursor);
  // Scroll bars where the content is larger than the client area, unless scrolling is off.
  void SetContentSize(TSize size);
  void SetScrolling(bool scrolling);
  TPoint ScrollOffset() const;
  void CaptureMouse(bool capture);
  // Asks for `area` (logical pixels) to be painted; requests gather until the window paints
  // them at once.
  void Invalidate(const TRect& area);
  // Paints what is waiting now, before any other message.
  void PaintPending();
  // Whether the window paints; while held, what it is asked to paint waits.
  void HoldPainting(bool hold);
  double Scale() const;
  // Pictures come at 1x and 2x only, so the device scale is the nearer of the two.
  int DeviceScale() const;

  HWND Handle() const { return hwnd_; }

  // The class of every form's window, by which the program's windows are told from others.
  static constexpr const wchar_t* kClassName = L"TabulaForm";

  // The procedure of every form's window, registered with their class.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void Mouse(TNativeMouseAction action, TMouseButton button, WPARAM wparam, LPARAM lparam);
  void Scroll(int bar, WPARAM wparam);
  void UpdateScrollBars();

  TWindowClient& client_;
  HWND hwnd_ = nullptr;
  HCURSOR cursor_ = nullptr;
  DibSurface surface_;
  TSize content_;
  TPoint scroll_;
  bool scrolling_ = true;
  bool tracking_ = false;
  bool held_ = false;
};

// The region of a stored shape (RegionData.h), `scale` device pixels to each of its own, or
// nullptr for its "no region" form; the caller owns it. Throws ERegionError for malformed data.
HRGN CreateRegionFromMask2(std::string_view mask2, int scale);
// The region of rectangles in logical pixels, or nullptr for none; the caller owns it.
HRGN CreateRegionFromRects(const std::vector<TRect>& rects, int scale);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the layer will ask of the system it runs on beyond timers, posted calls, menus and error
// boxes (Backend.h): one native window per form, a canvas to draw a form's controls on, the
// event loop and a nested modal loop, the left button, the display's frame clock, the monitors
// and the embedded assets. A draft for review: the Win32 backend implements it, and the parts
// the layer takes are to join TBackend; nothing in the layer uses it yet. Nothing here names a
// toolkit or a window system.

#include "backend/Canvas.h"
#include "core/Geometry.h"
#include "core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A monitor in device pixels, with the scale its owner chose (1.0 at 96 dots an inch).
struct TMonitor {
  TRect bounds;
  double scale = 1.0;
  bool primary = false;
};

enum class TNativeMouseAction { Press, Move, Release };

struct TNativeMouseEvent {
  TNativeMouseAction action = TNativeMouseAction::Move;
  TMouseButton button = mbLeft;
  TShiftState shift = 0;
  TPoint at;     // in the form's client coordinates
  TPoint global; // on the screen
  // A finger on the screen, as the system turned it into the mouse's messages.
  bool fromFinger = false;
  // Whether the event names the touchscreen itself as its device, which not every event made
  // from a finger does.
  bool onTouchScreen = false;
};

// The layer's side of a native window: its form.
class TWindowClient {
public:
  virtual ~TWindowClient() = default;
  // Draws `dirty` on a canvas in the form's coordinates (logical pixels), which applies the
  // window's scale and scroll offset.
  virtual void Paint(TCanvas& canvas, const TRect& dirty) = 0;
  virtual void Mouse(const TNativeMouseEvent& event) = 0;
  // The system asked to close the window (Alt+F4, the task bar).
  virtual void CloseRequested() = 0;
  virtual void ScaleChanged(double scale) = 0;
};

// Whether a window stands for the program in the task bar and Alt+Tab.
enum class TTaskBarRole { Entry, None };

class TNativeWindow {
public:
  virtual ~TNativeWindow() = default;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Raise() = 0;
  virtual bool Visible() const = 0;
  // Covers the primary monitor and stays above ordinary windows.
  virtual void FullScreenTopmost() = 0;
  // A client area of `size` at `at`, or centred on the primary monitor when `at` is empty.
  virtual void Place(TSize size, std::optional<TPoint> at) = 0;
  // The window on the screen, in device pixels.
  virtual TRect Frame() const = 0;
  // Only the region is drawn and takes the pointer. `mask2` is the stored form the definitions
  // keep (RegionData.h); its "no region" form gives the whole rectangle back. Throws
  // ERegionError for malformed data.
  virtual void SetShape(std::string_view mask2) = 0;
  // Called from a left press: the window follows the pointer until the button is released.
  virtual void MoveWithPointer() = 0;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetTaskBarRole(TTaskBarRole role) = 0;
  // The scroll bars the window shows when its content is larger than its client area.
  virtual void SetContentSize(TSize size) = 0;
  virtual TPoint ScrollOffset() const = 0;
  virtual void CaptureMouse(bool capture) = 0;
  // Asks for `area` to be painted; requests gather until the window paints them at once.
  virtual void Invalidate(const TRect& area) = 0;
  virtual double Scale() const = 0;
};

// The window system's side of the draft, to join TBackend once the layer's forms use it.
class TWindowBackend {
public:
  virtual ~TWindowBackend() = default;

  virtual std::unique_ptr<TNativeWindow> NewWindow(TWindowClient& client) = 0;

  // Runs the event loop until Quit; returns its status.
  virtual int Run() = 0;
  virtual void Quit(int status) = 0;
  // Runs a nested loop, timers and every window's input included, until `done` says so.
  virtual void RunModal(const std::function<bool()>& done) = 0;

  // The physical state of the left mouse button, now, whatever the events said.
  virtual bool LeftButtonDown() const = 0;
  // Calls `frame` once, when the display next shows a frame of `window`.
  virtual void RequestFrame(TNativeWindow& window, std::function<void()> frame) = 0;
  virtual std::vector<TMonitor> Monitors() const = 0;

  // The embedded asset of that file name (a definition, a picture, a font), or nullopt.
  virtual std::optional<std::string_view> Asset(std::string_view name) const = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the layer will ask of the system it runs on beyond timers, posted calls, menus and error
// boxes (Backend.h): one native window per form, a canvas to draw a form's controls on, the
// event loop and a nested modal loop, the left button, the display's frame clock, the monitors
// and the embedded assets. A draft for review: the Win32 backend implements it, and the parts
// the layer takes are to join TBackend. Nothing here names a toolkit or a window system.

#include "core/Types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct RegionData;

namespace backend {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A picture as the canvas reads it: 32 bits a pixel, 0xAARRGGBB as a native integer, rows top
// to bottom, `stride` pixels apart. The canvas only borrows it for the call.
struct PixelsView {
  int width = 0;
  int height = 0;
  int stride = 0;
  const std::uint32_t* pixels = nullptr;
};

// One of the embedded faces, by the family name the definitions give.
struct FontSpec {
  std::string family;
  int pixelHeight = 0;
  bool bold = false;
};

// A monitor in device pixels, with the scale its owner chose (1.0 at 96 dots an inch).
struct Monitor {
  Rect bounds;
  double scale = 1.0;
  bool primary = false;
};

// Coordinates are the form's own (logical pixels); the canvas applies its window's scale.
class Canvas {
public:
  virtual ~Canvas() = default;

  // Draws a picture with its top-left corner at `at`. A picture made for twice the scale
  // (`pictureScale` 2) covers half its size in logical pixels. With a see-through colour,
  // pixels of exactly that colour (alpha ignored) leave what is below.
  virtual void Blit(const PixelsView& picture, Point at, int pictureScale, std::optional<std::uint32_t> seeThrough) = 0;
  virtual void Fill(const Rect& area, TColor colour) = 0;
  // A bevel `width` pixels deep inside `area`: the top and left edges in `topLeft`, the bottom
  // and right ones in `bottomRight`.
  virtual void Bevel(const Rect& area, TColor topLeft, TColor bottomRight, int width) = 0;
  virtual void Line(Point from, Point to, TColor colour) = 0;
  // UTF-8 text with its cell's top-left corner at `at`, over `background` where one is given.
  virtual void Text(std::string_view text, Point at, const FontSpec& font, TColor colour,
                    std::optional<TColor> background) = 0;
  virtual Point TextSize(std::string_view text, const FontSpec& font) = 0;
  // Antialiased shapes, as the round buttons and the splash's lettering need them.
  virtual void Ellipse(const Rect& bounds, TColor colour) = 0;
  virtual void Polygon(std::span<const Point> corners, TColor colour) = 0;
};

enum class MouseAction { Press, Move, Release };

struct MouseEvent {
  MouseAction action = MouseAction::Move;
  TMouseButton button = mbLeft;
  TShiftState shift = 0;
  Point at; // in the form's client coordinates
};

// The layer's side of a native window: its form.
class WindowClient {
public:
  virtual ~WindowClient() = default;
  virtual void Paint(Canvas& canvas, const Rect& dirty) = 0;
  virtual void Mouse(const MouseEvent& event) = 0;
  // The system asked to close the window (Alt+F4, the task bar).
  virtual void CloseRequested() = 0;
  virtual void ScaleChanged(double scale) = 0;
};

// Whether a window stands for the program in the task bar and Alt+Tab.
enum class TaskBarRole { Entry, None };

class Window {
public:
  virtual ~Window() = default;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Raise() = 0;
  virtual bool Visible() const = 0;
  // Covers the primary monitor and stays above ordinary windows.
  virtual void FullScreenTopmost() = 0;
  // A client area of `size` at `at`, or centred on the primary monitor when `at` is empty.
  virtual void Place(Point size, std::optional<Point> at) = 0;
  virtual Rect Frame() const = 0;
  // Only the region is drawn and takes the pointer; nullptr gives the whole rectangle back.
  virtual void SetShape(const RegionData* shape) = 0;
  // Called from a left press: the window follows the pointer until the button is released.
  virtual void MoveWithPointer() = 0;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetTaskBarRole(TaskBarRole role) = 0;
  // The scroll bars the window shows when its content is larger than its client area.
  virtual void SetContentSize(Point size) = 0;
  virtual Point ScrollOffset() const = 0;
  virtual void CaptureMouse(bool capture) = 0;
  // Asks for `area` to be painted; requests gather until the window paints them at once.
  virtual void Invalidate(const Rect& area) = 0;
  virtual double Scale() const = 0;
};

using TimerId = std::uint64_t;

class Backend {
public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<Window> CreateFormWindow(WindowClient& client) = 0;

  // Message-based timers: their ticks come from the event loop, one at a time.
  virtual TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  virtual void StopTimer(TimerId timer) = 0;

  // Runs the event loop until Quit; returns its status.
  virtual int Run() = 0;
  virtual void Quit(int status) = 0;
  // Runs a nested loop, timers and every window's input included, until `done` says so.
  virtual void RunModal(const std::function<bool()>& done) = 0;
  // Runs `work` from the loop, after what is being handled now.
  virtual void Post(std::function<void()> work) = 0;

  // Shows a menu at a point of the screen and returns the chosen item's index, or nullopt.
  virtual std::optional<std::size_t> PopupMenu(std::span<const std::string> items, Point at) = 0;
  // Reports an error that escaped a handler; while one box is open, others are counted in it.
  virtual void ShowError(std::string_view message) = 0;

  // The physical state of the left mouse button, now, whatever the events said.
  virtual bool LeftButtonDown() const = 0;
  // Calls `frame` once, when the display next shows a frame of `window`.
  virtual void RequestFrame(Window& window, std::function<void()> frame) = 0;
  virtual std::vector<Monitor> Monitors() const = 0;

  // The embedded asset of that file name (a definition, a picture, a font), or nullopt.
  virtual std::optional<std::string_view> Asset(std::string_view name) const = 0;
};

} // namespace backend

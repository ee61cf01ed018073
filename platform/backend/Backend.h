// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the layer asks of the toolkit or window system under it. Everything here is named for
// what the layer needs, not for how one backend does it; a backend lives in a folder of its own
// (qt/ on Linux, win32/ on Windows) and is chosen once, by Backend().

// A timer run by the event loop: `tick` is called from the loop once per interval while it runs.
class TNativeTimer {
public:
  virtual ~TNativeTimer() = default;
  // Starts a fresh interval, whether or not the timer was running.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  // Milliseconds until the next tick, or -1 when the timer is stopped.
  virtual int RemainingMs() const = 0;
};

// One line of a popup menu: a command, or a separator line between commands.
struct TMenuLine {
  std::string caption;
  bool separator = false;
};

// How a popup menu was asked for: by the mouse, or by a finger held on the screen, which is still
// down when the menu opens and whose lift must choose nothing.
enum class TMenuOpenedBy { Mouse, Finger };

// A popup menu on the screen. Destroying it closes it, and a command chosen but not yet run is
// then never run.
class TNativeMenu {
public:
  virtual ~TNativeMenu() = default;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
};

// A box on the screen that tells of an error, over every window, blocking input to them while
// the loop and every timer go on.
class TNativeMessageBox {
public:
  virtual ~TNativeMessageBox() = default;
  // A second line under the message; empty for none.
  virtual void SetDetail(const std::string& detail) = 0;
};

class TCanvas;
class TLayerSurface;

// A picture the window system shows by itself over part of a surface, so that a control that
// changes alone (a clock panel) costs no repaint of its window and no wait for the system. Where
// the window system cannot, Show says no and the control paints itself as ever.
class TNativeTile {
public:
  // Draws the control, in its own logical coordinates, from the pictures of the given scale.
  using Paint = std::function<void(TCanvas&, int scale)>;

  virtual ~TNativeTile() = default;
  // Whether a tile at `place` (on the surface) would show exactly what the surface shows there:
  // all of it inside the window's visible part, nothing of the window's own over it, at a whole
  // device pixel ratio.
  virtual bool CanShowAt(const TRect& place) const = 0;
  // Shows the control lying at `place`, its part `changed` (in its coordinates) drawn anew.
  // False when the tile cannot, and nothing is shown.
  virtual bool Show(const TRect& place, const TRect& changed, const Paint& paint) = 0;
  virtual void Hide() = 0;
  virtual bool Shown() const = 0;
};

struct TFont;
struct TTextExtent;
class TFormWindow;
class TFormWindowClient;
class TWindowFrame;

class TBackend {
public:
  TBackend() = default;
  TBackend(const TBackend&) = delete;
  TBackend& operator=(const TBackend&) = delete;
  virtual ~TBackend() = default;

  virtual std::unique_ptr<TNativeTimer> NewTimer(std::function<void()> tick) = 0;

  // Calls `call` once from the event loop, after what it is doing now.
  virtual void Post(std::function<void()> call) = 0;

  // Shows an error, with a second line `detail` unless it is empty, over the program's windows.
  // `closed` is called when the player closes it.
  virtual std::unique_ptr<TNativeMessageBox> ShowError(const std::string& title, const std::string& message,
                                                       const std::string& detail, std::function<void()> closed) = 0;
  // Opens a menu with its top-left corner at a point of the screen. `chosen` gets the index of
  // the line chosen, from the event loop once the menu has closed, so that whatever the command
  // opens is not under the menu.
  virtual std::unique_ptr<TNativeMenu> OpenMenu(const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by,
                                                std::function<void(int)> chosen) = 0;

  // How wide and tall a line of text is in one of the layer's fonts, as a canvas draws it.
  virtual TTextExtent MeasureText(const TFont& font, std::string_view text) = 0;

  // A tile over part of `surface`; `moved` is called when the surface's place in its window, or
  // the window, changes under the tile. A backend without tiles gives one that never shows.
  virtual std::unique_ptr<TNativeTile> NewTile(TLayerSurface& surface, std::function<void()> moved);
  // The top-level window of a form, whose controls may change it through `frame`. A backend
  // without such windows throws.
  virtual std::unique_ptr<TFormWindow> NewFormWindow(TFormWindowClient& client, TWindowFrame& frame);
  // The bytes of the embedded asset of that file name (a window definition), or nothing.
  virtual std::optional<std::string> ReadAsset(const std::string& name);
  // Runs `work` once the program's first frame is on screen, or now if it is already there or
  // the backend does not wait for one.
  virtual void DeferUntilFirstFrame(std::function<void()> work);
  // Whether the left button is down, as the events have told it so far.
  virtual bool LeftButtonHeld() const { return false; }
  // How long a finger must rest to count as press-and-hold, and how far it may wander meanwhile.
  virtual int HoldIntervalMs() const { return 800; }
  virtual int HoldTolerance() const { return 8; }
};

// The backend the program runs on, chosen the first time it is asked.
TBackend& Backend();

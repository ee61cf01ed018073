// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Geometry.h"

#include <functional>
#include <memory>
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

struct TFont;
struct TTextExtent;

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
};

// The backend the program runs on, chosen the first time it is asked.
TBackend& Backend();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"
#include "core/Geometry.h"
// Before the system's headers, whose macros take the names of the font's character sets and of
// the canvas's DrawText.
#include "backend/Canvas.h"
#include "core/Font.h"

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class TWindowClient;
class Win32Window;

// A monitor in device pixels, with the scale its owner chose (1.0 at 96 dots an inch).
struct TMonitor {
  TRect bounds;
  double scale = 1.0;
  bool primary = false;
};

// The backend on the Windows API. Timers, posted calls and menus go through one message-only
// window of its own, so they are dispatched by whichever loop runs: the program's, a modal one,
// a menu's or a message box's.
class Win32Backend : public TBackend {
public:
  Win32Backend();
  ~Win32Backend() override;

  std::unique_ptr<TNativeTimer> NewTimer(std::function<void()> tick) override;
  void Post(std::function<void()> call) override;
  TTextExtent MeasureText(const TFont& font, std::string_view text) override;
  std::unique_ptr<TNativeMessageBox> ShowError(const std::string& title, const std::string& message,
                                               const std::string& detail, std::function<void()> closed) override;
  std::unique_ptr<TNativeMenu> OpenMenu(const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by,
                                        std::function<void(int)> chosen) override;

  std::unique_ptr<TFormWindow> NewFormWindow(TFormWindowClient& client, TWindowFrame& frame) override;
  std::optional<std::string> ReadAsset(const std::string& name) override;
  void DeferUntilFirstFrame(std::function<void()> work) override;
  bool LeftButtonHeld() const override;

  std::unique_ptr<Win32Window> NewWindow(TWindowClient& client);
  // Runs the event loop until Quit; returns its status.
  int Run();
  void Quit(int status);
  // Runs a nested loop, timers and every window's input included, until `done` says so.
  void RunModal(const std::function<bool()>& done);
  // The physical state of the left mouse button, now, whatever the events said.
  bool LeftButtonDown() const;
  // Calls `frame` once, when the display next shows a frame of `window`.
  void RequestFrame(Win32Window& window, std::function<void()> frame);
  std::vector<TMonitor> Monitors() const;
  // The embedded asset of that file name (a definition, a picture, a font), or nullopt.
  std::optional<std::string_view> Asset(std::string_view name) const;
  // The program's first frame is on screen: the work held for it runs, from the loop.
  void FirstFrameShown();

  // For the timers: ticks for `id` go to `tick` until it is forgotten.
  UINT_PTR StartTimer(UINT intervalMs, std::function<void()>* tick, UINT_PTR id = 0);
  void StopTimer(UINT_PTR id);

private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Tick(UINT_PTR id);
  void RunPosted();
  // Returns false once the loop has been asked to end.
  bool DispatchOne();

  HWND hwnd_ = nullptr;
  UINT_PTR nextTimer_ = 1;
  std::map<UINT_PTR, std::function<void()>*> timers_;
  std::deque<std::function<void()>> posted_;
  std::vector<std::function<void()>> untilFirstFrame_;
  bool firstFrameShown_ = false;
  bool quitting_ = false;
  int status_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/Backend.h"
#include "backend/NativeWindow.h"
// Before the system's headers, whose macros take the names of the font's character sets.
#include "core/Font.h"

#include <windows.h>

#include <deque>
#include <map>

// The backend on the Windows API. Timers, posted calls and menus go through one message-only
// window of its own, so they are dispatched by whichever loop runs: the program's, a modal one,
// a menu's or a message box's.
class Win32Backend : public TBackend, public TWindowBackend {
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

  std::unique_ptr<TNativeWindow> NewWindow(TWindowClient& client) override;
  int Run() override;
  void Quit(int status) override;
  void RunModal(const std::function<bool()>& done) override;
  bool LeftButtonDown() const override;
  void RequestFrame(TNativeWindow& window, std::function<void()> frame) override;
  std::vector<TMonitor> Monitors() const override;
  std::optional<std::string_view> Asset(std::string_view name) const override;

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
  bool quitting_ = false;
  int status_ = 0;
};

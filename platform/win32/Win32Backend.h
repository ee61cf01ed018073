// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backend/NativeWindow.h"

#include <windows.h>

#include <deque>
#include <map>

// The backend on the Windows API. Timers, posted work and the error box go through one
// message-only window of its own, so they are dispatched by whichever loop runs: the program's,
// a modal one, a menu's or a message box's.
class Win32Backend : public backend::Backend {
public:
  Win32Backend();
  ~Win32Backend() override;

  std::unique_ptr<backend::Window> CreateFormWindow(backend::WindowClient& client) override;
  backend::TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) override;
  void StopTimer(backend::TimerId timer) override;
  int Run() override;
  void Quit(int status) override;
  void RunModal(const std::function<bool()>& done) override;
  void Post(std::function<void()> work) override;
  std::optional<std::size_t> PopupMenu(std::span<const std::string> items, backend::Point at) override;
  void ShowError(std::string_view message) override;
  bool LeftButtonDown() const override;
  void RequestFrame(backend::Window& window, std::function<void()> frame) override;
  std::vector<backend::Monitor> Monitors() const override;
  std::optional<std::string_view> Asset(std::string_view name) const override;

  // How many errors came while the open box was up (0 when none is open).
  int ErrorsWhileOpen() const { return more_; }

private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Tick(UINT_PTR id);
  void RunPosted();
  void OpenErrorBox(const std::string& message);
  // Returns false once the loop has been asked to end.
  bool DispatchOne();

  HWND hwnd_ = nullptr;
  backend::TimerId nextTimer_ = 1;
  std::map<backend::TimerId, std::function<void()>> timers_;
  std::deque<std::function<void()>> posted_;
  bool boxOpen_ = false;
  int more_ = 0;
  bool quitting_ = false;
  int status_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Backend.h"

#include "backend/Canvas.h"

#include "win32/Canvas.h"
#include "win32/Resources.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Menu.h"
#include "win32/Win32MessageBox.h"
#include "win32/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

constexpr wchar_t kClassName[] = L"TabulaLoop";
constexpr UINT kRunPosted = WM_APP + 1;

// GetDpiForMonitor lives in shcore.dll, which the program does not import: it is looked up
// where Windows has it, and the system's scale is used where it does not.
double MonitorScale(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (getDpi && getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y) == S_OK && x) return x / 96.0;
  return GetDpiForSystem() / 96.0;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT& r = info.rcMonitor;
  reinterpret_cast<std::vector<TMonitor>*>(param)->push_back(
      {{r.left, r.top, r.right, r.bottom}, MonitorScale(monitor), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// A message-based timer: its ticks come from whichever loop runs, one at a time. SetTimer's
// floor is USER_TIMER_MINIMUM (10 ms on Windows): a 1 ms timer ticks at that rate, as the
// original program's does.
class TWin32Timer : public TNativeTimer {
public:
  TWin32Timer(Win32Backend& backend, std::function<void()> tick) : backend_(backend), tick_(std::move(tick)) {}
  ~TWin32Timer() override { Stop(); }

  void Start(int intervalMs) override {
    interval_ = std::max<UINT>(UINT(std::max(intervalMs, 0)), USER_TIMER_MINIMUM);
    // The same timer set again starts a fresh interval.
    id_ = backend_.StartTimer(interval_, &tick_, id_);
    started_ = Clock::now();
  }
  void Stop() override {
    if (id_) backend_.StopTimer(id_);
    id_ = 0;
  }
  bool Active() const override { return id_ != 0; }
  int RemainingMs() const override {
    if (!id_) return -1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    return int(interval_ - UINT(elapsed % interval_));
  }

private:
  using Clock = std::chrono::steady_clock;
  Win32Backend& backend_;
  std::function<void()> tick_;
  UINT_PTR id_ = 0;
  UINT interval_ = USER_TIMER_MINIMUM;
  Clock::time_point started_;
};

} // namespace

std::unique_ptr<TBackend> NewNativeBackend() { return std::make_unique<Win32Backend>(); }

Win32Backend::Win32Backend() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = &Win32Backend::Procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kClassName;
  RegisterClassExW(&type);
  hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
  if (!hwnd_) ThrowLastError("CreateWindowExW(message window)");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Backend::~Win32Backend() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

std::unique_ptr<TNativeTimer> Win32Backend::NewTimer(std::function<void()> tick) {
  return std::make_unique<TWin32Timer>(*this, std::move(tick));
}

UINT_PTR Win32Backend::StartTimer(UINT intervalMs, std::function<void()>* tick, UINT_PTR id) {
  if (!id) id = nextTimer_++;
  if (!SetTimer(hwnd_, id, intervalMs, nullptr)) ThrowLastError("SetTimer");
  timers_[id] = tick;
  return id;
}

void Win32Backend::StopTimer(UINT_PTR id) {
  if (timers_.erase(id)) KillTimer(hwnd_, id);
}

void Win32Backend::Tick(UINT_PTR id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  // The tick may stop or destroy its own timer, which destroys the function being run.
  const std::function<void()> tick = *found->second;
  tick();
}

bool Win32Backend::DispatchOne() {
  MSG message;
  if (quitting_ || GetMessageW(&message, nullptr, 0, 0) <= 0) {
    quitting_ = true;
    return false;
  }
  // The error box's keys: Enter and Escape close it, Tab moves between its buttons.
  if (TWin32MessageBox::HandleKeys(message)) return !quitting_;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return !quitting_;
}

int Win32Backend::Run() {
  while (DispatchOne()) {}
  return status_;
}

void Win32Backend::Quit(int status) {
  status_ = status;
  PostQuitMessage(status);
}

void Win32Backend::RunModal(const std::function<bool()>& done) {
  // A quit inside ends this loop and then the program's: GetMessage has taken WM_QUIT, and
  // quitting_ remembers it.
  while (!done() && DispatchOne()) {}
}

TTextExtent Win32Backend::MeasureText(const TFont& font, std::string_view text) {
  // Measured as the canvas draws it (win32/Canvas.h).
  HFONT made = nullptr;
  try {
    made = NewGdiFont(font);
  } catch (const EWin32Error&) {
    return {};
  }
  HDC dc = CreateCompatibleDC(nullptr);
  TTextExtent extent;
  if (made && dc) {
    HGDIOBJ old = SelectObject(dc, made);
    const std::wstring wide = Widen(text);
    SIZE size{};
    TEXTMETRICW metrics{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    GetTextMetricsW(dc, &metrics);
    extent = {int(size.cx), int(size.cy), int(metrics.tmAscent)};
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (made) DeleteObject(made);
  return extent;
}

void Win32Backend::Post(std::function<void()> call) {
  posted_.push_back(std::move(call));
  PostMessageW(hwnd_, kRunPosted, 0, 0);
}

void Win32Backend::RunPosted() {
  if (posted_.empty()) return;
  std::function<void()> call = std::move(posted_.front());
  posted_.pop_front();
  call();
}

std::unique_ptr<TNativeMessageBox> Win32Backend::ShowError(const std::string& title, const std::string& message,
                                                           const std::string& detail, std::function<void()> closed) {
  return std::make_unique<TWin32MessageBox>(title, message, detail, std::move(closed));
}

std::unique_ptr<TNativeMenu> Win32Backend::OpenMenu(const std::vector<TMenuLine>& lines, TPoint at, TMenuOpenedBy by,
                                                    std::function<void(int)> chosen) {
  return std::make_unique<TWin32Menu>(*this, hwnd_, lines, at, by, std::move(chosen));
}

std::unique_ptr<Win32Window> Win32Backend::NewWindow(TWindowClient& client) {
  return std::make_unique<Win32Window>(client);
}

std::unique_ptr<TFormWindow> Win32Backend::NewFormWindow(TFormWindowClient& client, TWindowFrame& frame) {
  return std::make_unique<TWin32FormWindow>(*this, client, frame);
}

std::optional<std::string> Win32Backend::ReadAsset(const std::string& name) {
  const std::optional<std::string_view> bytes = ResourceBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

void Win32Backend::DeferUntilFirstFrame(std::function<void()> work) {
  if (firstFrameShown_)
    work();
  else
    untilFirstFrame_.push_back(std::move(work));
}

void Win32Backend::FirstFrameShown() {
  if (firstFrameShown_) return;
  firstFrameShown_ = true;
  // Run from the loop, so that the frame is not held up by the paint that reported it.
  Post([this] {
    for (std::function<void()>& work : std::exchange(untilFirstFrame_, {})) work();
  });
}

bool Win32Backend::LeftButtonHeld() const { return GetKeyState(VK_LBUTTON) < 0; }

bool Win32Backend::LeftButtonDown() const { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

void Win32Backend::RequestFrame(Win32Window&, std::function<void()> frame) {
  // Without the compositor's own clock, a frame is one refresh of the primary monitor away.
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  const DWORD hertz = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1
                          ? mode.dmDisplayFrequency
                          : 60;
  auto timer = std::make_shared<std::unique_ptr<TNativeTimer>>();
  // The tick runs a copy of itself (Tick), so the timer may go with its first tick.
  *timer = NewTimer([timer, frame = std::move(frame)] {
    timer->reset();
    frame();
  });
  (*timer)->Start(int(std::max<DWORD>(USER_TIMER_MINIMUM, 1000 / hertz)));
}

std::vector<TMonitor> Win32Backend::Monitors() const {
  std::vector<TMonitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<std::string_view> Win32Backend::Asset(std::string_view name) const { return ResourceBytes(name); }

LRESULT CALLBACK Win32Backend::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Nothing may unwind through the system's code that called the procedure.
  try {
    if (self && message == WM_TIMER) {
      self->Tick(UINT_PTR(wparam));
      return 0;
    }
    if (self && message == kRunPosted) {
      self->RunPosted();
      return 0;
    }
  } catch (...) {
    ReportUnhandled(std::current_exception());
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// GetAsyncKeyState of the layer (system/KeyState.h) asks this; see KeyState.cpp.
std::int16_t SystemAsyncKeyState(int key) { return ::GetAsyncKeyState(key); }

// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/Win32Backend.h"

#include "win32/Resources.h"
#include "win32/Wide.h"
#include "win32/Win32Error.h"
#include "win32/Window.h"

namespace {

constexpr wchar_t kClassName[] = L"TabulaLoop";
constexpr UINT kRunPosted = WM_APP + 1;
// The frame clock's timers are numbered apart from the program's.
constexpr UINT_PTR kFrameTimerBase = UINT_PTR(1) << 48;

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
  reinterpret_cast<std::vector<backend::Monitor>*>(param)->push_back(
      {{r.left, r.top, r.right - r.left, r.bottom - r.top},
       MonitorScale(monitor),
       (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

} // namespace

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

std::unique_ptr<backend::Window> Win32Backend::CreateFormWindow(backend::WindowClient& client) {
  return std::make_unique<Win32Window>(client);
}

backend::TimerId Win32Backend::StartTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
  const backend::TimerId id = nextTimer_++;
  // SetTimer's floor is USER_TIMER_MINIMUM (10 ms on Windows): a 1 ms timer ticks at that rate,
  // as the original program's does.
  if (!SetTimer(hwnd_, UINT_PTR(id), UINT(std::max<long long>(interval.count(), USER_TIMER_MINIMUM)), nullptr))
    ThrowLastError("SetTimer");
  timers_[id] = std::move(tick);
  return id;
}

void Win32Backend::StopTimer(backend::TimerId timer) {
  if (timers_.erase(timer)) KillTimer(hwnd_, UINT_PTR(timer));
}

void Win32Backend::Tick(UINT_PTR id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  // The tick may stop its own timer, which destroys the function being run.
  const std::function<void()> tick = found->second;
  tick();
}

bool Win32Backend::DispatchOne() {
  MSG message;
  if (quitting_ || GetMessageW(&message, nullptr, 0, 0) <= 0) {
    quitting_ = true;
    return false;
  }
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

void Win32Backend::Post(std::function<void()> work) {
  posted_.push_back(std::move(work));
  PostMessageW(hwnd_, kRunPosted, 0, 0);
}

void Win32Backend::RunPosted() {
  if (posted_.empty()) return;
  std::function<void()> work = std::move(posted_.front());
  posted_.pop_front();
  work();
}

std::optional<std::size_t> Win32Backend::PopupMenu(std::span<const std::string> items, backend::Point at) {
  HMENU menu = CreatePopupMenu();
  if (!menu) ThrowLastError("CreatePopupMenu");
  for (std::size_t i = 0; i < items.size(); ++i) AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), Widen(items[i]).c_str());
  // The menu needs a visible owner in front, or it stays open when the user clicks elsewhere.
  HWND owner = GetForegroundWindow();
  DWORD process = 0;
  if (!owner || (GetWindowThreadProcessId(owner, &process), process != GetCurrentProcessId()))
    owner = GetActiveWindow();
  if (!owner) owner = hwnd_;
  SetForegroundWindow(owner);
  const UINT chosen =
      UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
                          at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen == 0) return std::nullopt;
  return std::size_t(chosen - 1);
}

void Win32Backend::ShowError(std::string_view message) {
  if (boxOpen_) {
    ++more_;
    return;
  }
  // Opened from the loop, never inside a mouse capture or an open menu.
  boxOpen_ = true;
  Post([this, text = std::string(message)] { OpenErrorBox(text); });
}

void Win32Backend::OpenErrorBox(const std::string& message) {
  more_ = 0;
  // The box's own loop dispatches the timers too, so the board goes on while it is open.
  MessageBoxW(GetActiveWindow(), Widen(message).c_str(), L"Tabula", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
  boxOpen_ = false;
  more_ = 0;
}

bool Win32Backend::LeftButtonDown() const { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

void Win32Backend::RequestFrame(backend::Window&, std::function<void()> frame) {
  // Without the compositor's own clock, a frame is one refresh of the primary monitor away.
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  const DWORD hertz = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1
                          ? mode.dmDisplayFrequency
                          : 60;
  const backend::TimerId id = nextTimer_++ | kFrameTimerBase;
  timers_[id] = [this, id, frame = std::move(frame)] {
    StopTimer(id);
    frame();
  };
  SetTimer(hwnd_, UINT_PTR(id), std::max<UINT>(USER_TIMER_MINIMUM, 1000 / hertz), nullptr);
}

std::vector<backend::Monitor> Win32Backend::Monitors() const {
  std::vector<backend::Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<std::string_view> Win32Backend::Asset(std::string_view name) const { return ResourceBytes(name); }

LRESULT CALLBACK Win32Backend::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && message == WM_TIMER) {
    self->Tick(UINT_PTR(wparam));
    return 0;
  }
  if (self && message == kRunPosted) {
    self->RunPosted();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

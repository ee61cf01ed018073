// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the splash picture on the splash window's colour, full screen and top-most on the
// primary monitor, with the picture where the splash's definition places it, until closed or
// until the given number of seconds has passed. Prints "shown" once the first frame is painted.
#include "win32/Resources.h"
#include "win32/Win32Backend.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

class Splash : public TWindowClient {
public:
  explicit Splash(Win32Backend& backend) : backend_(backend), picture_(LoadPicture("splash.bmp")) {}

  void Paint(TNativeCanvas& canvas, const TRect& dirty) override {
    canvas.Fill(dirty, clWindowFrame);
    canvas.Blit({picture_.width, picture_.height, picture_.width, picture_.pixels.data()}, {288, 136}, 1, std::nullopt);
    if (!reported_) {
      reported_ = true;
      backend_.Post([] {
        std::puts("shown");
        std::fflush(stdout);
      });
    }
  }
  void Mouse(const TNativeMouseEvent&) override {}
  void CloseRequested() override { backend_.Quit(0); }
  void ScaleChanged(double) override {}

private:
  Win32Backend& backend_;
  Win32Picture picture_;
  bool reported_ = false;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
  Win32Backend backend;
  Splash splash(backend);
  auto window = backend.NewWindow(splash);
  window->SetTitle("Tabula");
  window->FullScreenTopmost();
  window->Show();
  window->Raise();
  const int seconds = argc > 1 ? int(std::wcstol(argv[1], nullptr, 10)) : 30;
  const auto timer = backend.NewTimer([&] { backend.Quit(0); });
  timer->Start(seconds * 1000);
  return backend.Run();
}

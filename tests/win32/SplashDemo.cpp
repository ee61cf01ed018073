// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the program's pictures from its resources, as the screen tests read them back:
//   splash: the splash picture on the splash window's colour, full screen and top-most on the
//           primary monitor, where the splash's definition places it;
//   board:  the board's picture full screen over black.
// Runs until closed or until the given number of seconds has passed. Prints "shown" once every
// window has painted its first frame.
// Usage: win32_splash_demo.exe [SECONDS] [splash|board]
#include "drawing/TPicture.h"
#include "win32/Win32Backend.h"
#include "win32/Window.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

class Picture : public TWindowClient {
public:
  Picture(Win32Backend& backend, const char* name, TPoint at, int* painted)
      : backend_(backend), picture_(TPicture::FromAsset(name)), at_(at), painted_(painted) {}
  void Paint(TCanvas& canvas, const TRect& dirty) override {
    canvas.FillRect(dirty, clWindowFrame);
    canvas.DrawPicture(at_, picture_, 1, false);
    if (!reported_) {
      reported_ = true;
      if (--*painted_ == 0)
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
  TPicture picture_;
  TPoint at_;
  int* painted_;
  bool reported_ = false;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
  Win32Backend backend;
  const int seconds = argc > 1 ? int(std::wcstol(argv[1], nullptr, 10)) : 30;
  const bool board = argc > 2 && std::wstring(argv[2]) == L"board";
  int painted = 1;
  Picture full(backend, board ? "board.jpg" : "splash.bmp", board ? TPoint{0, 0} : TPoint{288, 136}, &painted);
  auto window = backend.NewWindow(full);
  window->SetTitle("Tabula");
  window->FullScreenTopmost();
  window->Show();
  window->Raise();
  const auto timer = backend.NewTimer([&] { backend.Quit(0); });
  timer->Start(seconds * 1000);
  return backend.Run();
}

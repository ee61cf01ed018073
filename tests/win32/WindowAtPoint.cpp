// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the top-level window the system finds at a point of the screen, as it does for the
// pointer there, with the window's shape taken into account: "left top width height", or
// "none". Under wine the X server cannot tell: wine lays an invisible window of its own over a
// full-screen window that has the focus and passes the pointer on from there itself.
// Usage: win32_window_at.exe X Y
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: win32_window_at.exe X Y\n");
    return 2;
  }
  const POINT at{std::atoi(argv[1]), std::atoi(argv[2])};
  HWND found = WindowFromPoint(at);
  HWND top = found ? GetAncestor(found, GA_ROOT) : nullptr;
  RECT r{};
  if (!top || !GetWindowRect(top, &r)) {
    std::printf("none\n");
    return 0;
  }
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return 0;
}

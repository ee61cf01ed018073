// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/ChooseWindowSystem.h"

#include "qt/offscreen/WindowSystemOffscreen.h"
#include "qt/wayland/WaylandDisplayProbe.h"
#include "qt/wayland/WindowSystemWayland.h"

#ifdef TABULA_HAVE_XCB
#include "qt/x11/WindowSystemX11.h"
#include "qt/x11/XConnection.h"
#include "qt/x11/XDisplayProbe.h"
#include "qt/xwayland/WindowSystemXWayland.h"
#endif

TWindowSystemChoice ChooseWindowSystem(const std::string& platform) {
  if (platform == "xcb") {
#ifdef TABULA_HAVE_XCB
    return {ProbeXDisplay, []() -> std::unique_ptr<TWindowSystem> {
              xcb_connection_t* c = XConnection();
              if (!c) return std::make_unique<TWindowSystem>();
              // X11 proper, or an X server inside a Wayland compositor, whichever the toolkit is
              // connected to.
              if (InsideWaylandCompositor(c)) return NewXWaylandWindowSystem(c);
              return std::make_unique<TX11WindowSystem>(c);
            }};
#else
    // Built without the X binding, the program cannot ask the server anything: only whether one
    // is named at all, and the defaults.
    return {[](const TDisplayEnvironment& e, const std::string&) -> TDisplayAttempt {
              if (e.display.empty()) return {"an X display (DISPLAY is not set)"};
              return {};
            },
            [] { return std::make_unique<TWindowSystem>(); }};
#endif
  }
  if (platform.rfind("wayland", 0) == 0) return {ProbeWaylandDisplay, NewWaylandWindowSystem};
  if (platform == "offscreen") return {nullptr, NewOffscreenWindowSystem};
  return {nullptr, [] { return std::make_unique<TWindowSystem>(); }};
}

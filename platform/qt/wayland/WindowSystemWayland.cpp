// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/wayland/WindowSystemWayland.h"

namespace {

// Wayland itself: the compositor alone stacks and places windows, and a window's mask only sets
// where it takes input.
class TWaylandWindowSystem : public TWindowSystem {
public:
  bool CanRaiseOwnWindows() const override { return false; }
  std::string Limits() const override {
    return "on Wayland a program cannot raise its own windows; a window shown over the main window hides it instead";
  }
  // A window mapped before the main one lies over it, and nothing can bring the main one up.
  bool ShowsLaterWindowsAbove() const override { return false; }
  TWindowMoves Moves() const override { return TWindowMoves::ByWindowSystem; }
  bool DrawsWindowsInsideFullScreenOnes() const override { return true; }
  bool ShapesShowOnScreen() const override { return false; }
  // The toolkit's Wayland client animates a themed cursor itself, frame by frame.
  bool CursorsAnimateInProcess() const override { return true; }
};

} // namespace

std::unique_ptr<TWindowSystem> NewWaylandWindowSystem() { return std::make_unique<TWaylandWindowSystem>(); }

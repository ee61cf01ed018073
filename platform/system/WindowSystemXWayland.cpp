#include "system/WindowSystemX11.h"

#ifdef TABULA_HAVE_XCB

namespace {

class TXWaylandWindowSystem : public TX11WindowSystem {
public:
  explicit TXWaylandWindowSystem(xcb_connection_t* c) : TX11WindowSystem(c) {
    // Weston's window manager for its X server names itself so. It keeps no stacking list and
    // carries out no raise, keeps no window above a window mapped after it, and may ignore a
    // program's moves of its windows while carrying out a move begun on its side.
    weston_ = WindowManagerName() == "Weston WM";
  }

  // The X server orders its windows apart from what the compositor shows, so only the window
  // manager's list says anything; without one, as under weston, a raise is not carried out.
  TRaise RaiseHeld(const QWindow* raised, const QWindow* other) const override {
    const TRaise listed = ListedOrder(raised, other);
    return listed == TRaise::Unknown ? TRaise::Refused : listed;
  }
  bool ShowsLaterWindowsAbove() const override { return !weston_; }
  // The window manager is the compositor's, and the order it shows need not be the one it reports.
  bool CanMapBeneath() const override { return false; }
  // The X server need not hand a window's shape on to the compositor.
  bool ShapesShowOnScreen() const override { return false; }
  // Others (mutter's) may apply a program's moves late, once the button is released, which must
  // not be taken for ignoring them.
  TWindowMoves Moves() const override {
    return weston_ ? TWindowMoves::ByProgramUnlessIgnored : TWindowMoves::ByProgram;
  }

private:
  bool weston_ = false;
};

} // namespace

std::unique_ptr<TWindowSystem> NewXWaylandWindowSystem(xcb_connection_t* connection) {
  return std::make_unique<TXWaylandWindowSystem>(connection);
}

#endif

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/xwayland/WindowSystemXWayland.h"

#include "qt/x11/WindowSystemX11.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

class TXWaylandWindowSystem : public TX11WindowSystem {
public:
  using TX11WindowSystem::TX11WindowSystem;

  // The X server orders its windows apart from what the compositor shows, so only the window
  // manager's list says anything; without one, as under weston, a raise is not carried out.
  TRaise RaiseHeld(const QWindow* raised, const QWindow* other) const override {
    const TRaise listed = ListedOrder(raised, other);
    return listed == TRaise::Unknown ? TRaise::Refused : listed;
  }
  // A compositor may start its X server, and the window manager with it, only once a program
  // connects, so the window manager may not be there yet; until it is, nothing keeps a window
  // above another.
  // Weston's window manager reads the state a window is mapped with only if it has it by then,
  // which on a busy machine it may not; once the window is on screen it is asked in so many
  // words. Any other manager, and weston's too once the state is taken up, leaves it as it is.
  // Weston may also have read the state and yet placed the window as an ordinary one, when the
  // window's surface came to the compositor before the state was read; it then takes a request
  // for a state it believes the window has for nothing. A window placed so is first asked out of
  // the state it is plainly not in, which changes nothing on screen, and then into it.
  void ConfirmFullScreen(QWindow* window, bool placedOrdinary) override {
    if (Manager() != TManager::Weston) return;
    if (placedOrdinary) ChangeState(window, false, "_NET_WM_STATE_FULLSCREEN");
    ChangeState(window, true, "_NET_WM_STATE_FULLSCREEN");
  }
  bool ShowsLaterWindowsAbove() const override { return Manager() == TManager::Other; }
  // The window manager is the compositor's, and the order it shows need not be the one it reports.
  bool CanKeepBelow() const override { return false; }
  // The compositor is the window manager for as long as the X server runs, so nothing restacks
  // the windows behind the program's back; and it need not honour a shape anyway.
  bool Cloak(QWindow*, bool) override { return false; }
  bool SetBackdrop(QWindow*) override { return false; }
  bool KeepsBackdrops() const override { return false; }
  // The X server need not hand a window's shape on to the compositor.
  bool ShapesShowOnScreen() const override { return false; }
  // Others (mutter's) may apply a program's moves late, once the button is released, which must
  // not be taken for ignoring them.
  TWindowMoves Moves() const override {
    return Manager() == TManager::Weston ? TWindowMoves::ByProgramUnlessIgnored : TWindowMoves::ByProgram;
  }

private:
  enum class TManager { None, Weston, Other };

  // Weston's window manager for its X server names itself so. It keeps no stacking list and
  // carries out no raise, keeps no window above a window mapped after it, and may ignore a
  // program's moves of its windows while carrying out a move begun on its side.
  TManager Manager() const {
    if (manager_ == TManager::None) {
      const std::string name = WindowManagerName();
      manager_ = name.empty() ? TManager::None : name == "Weston WM" ? TManager::Weston : TManager::Other;
    }
    return manager_;
  }

  mutable TManager manager_ = TManager::None;
};

} // namespace

std::unique_ptr<TWindowSystem> NewXWaylandWindowSystem(xcb_connection_t* connection) {
  return std::make_unique<TXWaylandWindowSystem>(connection);
}

// A compositor names its X server in an extension of its own; for servers too old to have it, the
// session says it is a Wayland one.
bool InsideWaylandCompositor(xcb_connection_t* c) {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  const char* name = "XWAYLAND";
  xcb_query_extension_reply_t* reply =
      xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
  const bool present = reply && reply->present;
  free(reply);
  return present;
}

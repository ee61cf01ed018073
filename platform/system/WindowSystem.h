#pragma once

#include <QList>
#include <QRect>

class QWindow;

// Sends whatever requests the toolkit has queued for the window system. Requests made from a
// timer (raise, activate, shape) may otherwise wait for unrelated traffic.
void FlushWindowSystem();

// Gives a top-level window the shape `rects`, in the window system's own pixels, where the
// toolkit's masks are in logical ones and so come out in steps of the device pixel ratio. The
// input region follows the shape. False where the window system has no shapes: anything but X11
// with its shape extension.
bool SetNativeShape(QWindow* window, const QList<QRect>& rects);

class QWindow;

// What the window system says of the order of two top-level windows.
enum class TStacking { Above, Below, Unknown };

// Whether upper is shown above lower, read from the window manager's stacking list or, without
// one, from the order of the screen's top-level windows (except under XWayland, where that
// order need not be what the compositor shows).
TStacking QueryStacking(const QWindow* upper, const QWindow* lower);

// Whether a program may bring its own window over another one. Wayland leaves that to the
// compositor alone.
bool CanRaiseOwnWindows();

// Whether the program talks to X through a Wayland compositor's X server.
bool OnXWayland();

// Whether a window's shape also cuts what the screen shows of it. On Wayland a mask only sets
// where the window takes input, and an X server inside a Wayland compositor need not hand the
// shape on to it either.
bool ShapesShowOnScreen();

// Whether the window manager may place its windows itself and ignore a program's moves of
// them, carrying out a move begun on its side instead: weston's, which names itself "Weston WM".
// Others (mutter's) may apply a program's moves late, only once the button is released, which
// must not be taken for ignoring them.
bool WindowManagerMayIgnoreMoves();

class QPoint;

// Where the window system has the window's top-left corner on the screen, which may differ from
// where the program last asked it to be; false when it cannot say.
bool QueryWindowOrigin(const QWindow* window, QPoint& origin);

// Whether the window manager can map a window beneath the others and keep it there
// (_NET_WM_STATE_BELOW), on an X server of its own: not on Wayland, nor under XWayland.
bool WindowManagerKeepsWindowsBelow();

// Asks the window manager to map the window, not mapped yet, beneath the others.
void KeepBelowWhenMapped(QWindow* window);

// Lets the window come up among the others again: asks the window manager, if it is mapped.
void StopKeepingBelow(QWindow* window);

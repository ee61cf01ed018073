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

// Whether the window system reports the left pointer button as physically down right now;
// false when it cannot say.
bool QueryLeftButtonDown(bool& known);

#pragma once

// Sends whatever requests the toolkit has queued for the window system. Requests made from a
// timer (raise, activate, shape) may otherwise wait for unrelated traffic.
void FlushWindowSystem();

// Whether the window system reports the left pointer button as physically down right now;
// false when it cannot say.
bool QueryLeftButtonDown(bool& known);

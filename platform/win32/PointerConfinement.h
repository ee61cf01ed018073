// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asks the system to confine the pointer afresh, and then not at all. The program confines it
// nowhere, but wine confines it to a full-screen window that has the focus, by a pointer grab of
// its own; a menu's grab replaces that one and ends it when the menu closes, while wine's
// invisible window of the confinement stays over the whole screen and takes every click and
// move from then on. A new confinement ends that state: wine takes its grab again or gives the
// window up. On Windows the pointer is confined for a moment to all of the screen but one edge.
void ResetPointerConfinement();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ends the program with one line and status 1 where there is too little memory for its start,
// and from then on wherever memory runs out with nothing to catch it, on any thread, instead of
// an abort.
void RequireMemoryToStart();

// Writes "tabula: " and the line to standard error, without allocating, for the times when
// nothing can be.
void WriteErrorLine(const char* line);

// The window while a command computes: the engine's stop poll
// (engine/interrupt) looks at the window's own queue at most every 10 ms.
// Escape stops the command, its message shown at once, and drops the keys and
// clicks typed ahead of it; a close from the window manager stops it and is
// then handled as any close; exposures repaint the last frame; after half a
// second the error line says "Computing... Esc stops". Every other event
// stays queued for when the command has ended.
#pragma once
#include <X11/Intrinsic.h>

// The memory budget from the resource memoryBudget ("512M"; "0" for none),
// before the saved session is read, which it bounds too.
void readMemoryBudget(Widget shell);

// Sets the poll, for the shell whose WM_DELETE_WINDOW ends the program.
void watchComputing(Widget shell);

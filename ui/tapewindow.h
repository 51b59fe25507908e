// The tape's window (View -> Tape): the tape's lines (engine/tape) in a
// read-only scrolled text that follows each step, its lines selectable and
// copied as every Motif text is (PRIMARY, Ctrl+Insert to CLIPBOARD); Return or
// a double click pushes the result of the line under the cursor. Also File ->
// Save Tape... and Edit -> Clear Tape. The widgets are built on first request
// and kept.
#pragma once
#include <X11/Intrinsic.h>

void showTapeWindow(void);
void saveTapeDialog(void);
void clearTapeLines(void);

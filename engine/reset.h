// The calculator's first state again, for whatever runs many sessions in one
// process (the tests, the benchmarks, the fuzz targets). Owns no state of its
// own: it puts back that of the modules that hold it.
#pragma once

// Makes the constants and the Stack when they are not made yet, then empties
// the Stack, the history of steps (recording steps again), the variables, the
// entry line and the error line, lets go of a stop request, restores the first
// modes, display format and display length, and sets numRows and numCols to 0.
// What a front end set for itself (the quit and format handlers, the drawer,
// the stop poll, the memory budget, the state file) stays as it is.
void resetCalculator(void);

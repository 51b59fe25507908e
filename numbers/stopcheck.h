// The number model's side of stopping a long command. A long loop asks
// mustStop() once per step, an operation on one element (or mustStopAfter
// once per row of steps, or per row of a fast kernel, weighed in steps of the
// general path's cost); every STOP_CHECK_STEPS steps that asks the engine
// (isCommandStopped, numbers/calcstate.h), which answers for a person's interrupt and for a
// command past its memory budget. A loop told to stop frees what it built and
// returns its failure; the engine writes the message. Owns the step counter
// and the count of bytes that checkedMalloc and checkedRealloc hand out.
#pragma once
#include <cstddef>

constexpr int STOP_CHECK_STEPS = 1024;

extern int stopCheckCountdown;
// Bytes handed out by checkedMalloc and checkedRealloc since the start, never
// less: the engine compares a command's share with its budget.
extern size_t checkedAllocatedBytes;

int checkStopNow(void); // asks the engine and starts the count again

// For a step that costs as much as steps plain ones (a row of a fast kernel).
inline int mustStopAfter(int steps)
{
    stopCheckCountdown -= steps;
    if (stopCheckCountdown > 0)
        return 0;
    return checkStopNow();
}

inline int mustStop(void)
{
    return mustStopAfter(1);
}

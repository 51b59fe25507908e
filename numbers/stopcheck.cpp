// mustStop's count of steps and the bytes checkedMalloc hands out.
#include "numbers/stopcheck.h"

#include "numbers/calcstate.h"

int stopCheckCountdown = STOP_CHECK_STEPS;
size_t checkedAllocatedBytes = 0;

int checkStopNow(void)
{
    int stop = isCommandStopped();
    // Once stopped, every later step asks again, so that the loops above the
    // one that stopped end at once too.
    stopCheckCountdown = stop ? 1 : STOP_CHECK_STEPS;
    return stop;
}

// The running command's stop state: the command frames, the front end's poll, the memory budget.
#include "engine/interrupt.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <ctime>

#include "engine/errorline.h"
#include "numbers/stopcheck.h"

// The sanitizers' count of the heap in use, where a sanitizer runtime is
// linked (it keeps its own heap, which the C library's count does not see);
// weak, so that a plain build links without one.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

namespace {

volatile sig_atomic_t stopRequested = 0;
int frameDepth = 0;
int stopReason = STOP_NONE;
// The heap is measured when a frame has allocated a step's worth since the
// last measure; between two measures every byte allocated counts as kept, so
// the estimate never falls short of the heap in use. A command that allocates
// little never measures at all.
constexpr size_t HEAP_MEASURE_STEP = 1u << 20;
size_t measuredAt = 0;   // checkedAllocatedBytes at the last measure (or the frame's start)
size_t measuredHeap = 0; // the heap in use then; 0 before the frame's first measure
size_t memoryBudget = defaultMemoryBudget();
int (*stopPoll)(double seconds) = nullptr;
// When the outermost frame first asked whether to stop, which is at most
// STOP_CHECK_STEPS steps after it began: reading the clock at every key would
// cost more than the key. 0 before that.
double frameStart = 0.0;
// The last poll, of this frame or an earlier one: a run of commands typed
// ahead, each too short to be polled alone, is polled as often as one long
// command, so that an Escape behind them stops the one computing.
double lastPoll = 0.0;

double monotonicSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Whether the command's allocations took the heap beyond the budget.
bool isOverBudget(void)
{
    if (!memoryBudget)
        return false;
    size_t grown = checkedAllocatedBytes - measuredAt;
    if (grown >= HEAP_MEASURE_STEP) {
        measuredHeap = measureHeapInUse();
        measuredAt = checkedAllocatedBytes;
        grown = 0;
    }
    return measuredHeap + grown > memoryBudget;
}

} // namespace

const char *getStopMessage(int reason)
{
    return reason == STOP_MEMORY ? "Error: Not enough memory." : "Error: Interrupted.";
}

size_t measureHeapInUse(void)
{
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void beginCommandFrame(void)
{
    if (frameDepth++ == 0) {
        stopReason = STOP_NONE;
        frameStart = 0.0;
    } else if (stopReason == STOP_MEMORY) {
        // One command's appetite does not stop the next key of a paste.
        stopReason = STOP_NONE;
    }
    measuredAt = checkedAllocatedBytes;
    measuredHeap = 0;
}

void endCommandFrame(void)
{
    if (stopReason != STOP_NONE)
        setError(getStopMessage(stopReason));
    if (frameDepth > 0)
        frameDepth--;
}

int getStopReason(void)
{
    return stopReason;
}

int isCommandStopped(void)
{
    if (frameDepth == 0)
        return 0;
    if (stopReason != STOP_NONE)
        return 1;
    if (stopRequested) {
        stopReason = STOP_INTERRUPTED;
        return 1;
    }
    if (isOverBudget()) {
        stopReason = STOP_MEMORY;
        return 1;
    }
    if (stopPoll) {
        double now = monotonicSeconds();
        if (frameStart == 0.0)
            frameStart = now;
        if (lastPoll == 0.0)
            lastPoll = now;
        if (now - lastPoll >= STOP_POLL_SECONDS) {
            lastPoll = now;
            if (stopPoll(now - frameStart)) {
                stopReason = STOP_INTERRUPTED;
                return 1;
            }
        }
    }
    return 0;
}

void requestStop(void)
{
    stopRequested = 1;
}

void clearStopRequest(void)
{
    stopRequested = 0;
}

int isStopRequested(void)
{
    return stopRequested;
}

void setStopPoll(int (*poll)(double seconds))
{
    stopPoll = poll;
}

void setMemoryBudget(size_t bytes)
{
    memoryBudget = bytes;
}

size_t getMemoryBudget(void)
{
    return memoryBudget;
}

size_t defaultMemoryBudget(void)
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    uint64_t limit = UINT64_MAX;
    if (pages > 0 && pageSize > 0)
        limit = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    struct rlimit space;
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
        space.rlim_cur < limit)
        limit = space.rlim_cur;
    limit /= 2;
    return limit > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(limit);
}

void formatMemorySize(size_t bytes, char *text, size_t size)
{
    const char units[] = "GMK";
    for (int k = 0; k < 3; k++) {
        size_t unit = size_t(1) << (10 * (3 - k));
        if (bytes > 0 && bytes % unit == 0) {
            snprintf(text, size, "%zu%c", bytes / unit, units[k]);
            return;
        }
    }
    snprintf(text, size, "%zu", bytes);
}

int parseMemorySize(const char *text, size_t *bytes)
{
    if (!text || text[0] < '0' || text[0] > '9')
        return 0;
    uint64_t value = 0;
    const char *p = text;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (value > (UINT64_MAX - 9) / 10)
            return 0;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    int shift = 0;
    switch (*p) {
    case '\0':
        break;
    case 'K':
    case 'k':
        shift = 10;
        break;
    case 'M':
    case 'm':
        shift = 20;
        break;
    case 'G':
    case 'g':
        shift = 30;
        break;
    default:
        return 0;
    }
    if (*p && p[1])
        return 0;
    if (shift && value > (SIZE_MAX >> shift))
        return 0;
    value <<= shift;
    if (value > SIZE_MAX)
        return 0;
    *bytes = static_cast<size_t>(value);
    return 1;
}

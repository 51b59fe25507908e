// Stopping a command: a person's interrupt (Escape in the window, SIGINT in
// vexa-cli) and the memory budget of one command. Owns the stop state of the
// command running, the front end's poll and the budget. The places that run
// commands (keyboard, dispatch) wrap each in a command frame; the number
// model asks isCommandStopped (numbers/calcstate.h) from its long loops, and
// a loop told to stop fails like any other failure, so the command puts its
// operands back and one message stands: "Error: Interrupted." or "Error: Not
// enough memory.".
#pragma once
#include <cstddef>

// Why the frame running, or the last one, stopped.
constexpr int STOP_NONE = 0;
constexpr int STOP_INTERRUPTED = 1;
constexpr int STOP_MEMORY = 2;

// Frames nest (a paste, then each key of it). Every frame's allocations are
// weighed against the budget on their own; an interrupt stops the outermost frame and
// everything in it. Each frame's end writes the message of its stop.
void beginCommandFrame(void);
void endCommandFrame(void);
int getStopReason(void);
// The message of a stop: "Error: Interrupted." or "Error: Not enough memory.".
// The window's Escape writes it for a paste it cancels too.
const char *getStopMessage(int reason);

// From a signal handler too: the running command stops at its next check,
// and every later one at once, until clearStopRequest.
void requestStop(void);
void clearStopRequest(void);
int isStopRequested(void);

// The front end's look at its own input while a command computes: called at
// most every STOP_POLL_SECONDS, counted across commands (a run of short ones
// is looked at as one long one is), with the seconds since the outermost
// frame began; returns 1 to stop the command.
constexpr double STOP_POLL_SECONDS = 0.01;
void setStopPoll(int (*poll)(double seconds));

// The heap in use that a command may take the program to; 0 lifts the limit.
// The default is half the smaller of physical memory and the address-space
// limit. A command that takes the heap beyond it stops; a heap already beyond
// it stops no command that allocates less than a mebibyte.
void setMemoryBudget(size_t bytes);
size_t getMemoryBudget(void);
size_t defaultMemoryBudget(void);
// The heap in use now, as the budget weighs it (a sanitizer's own count where
// one is linked).
size_t measureHeapInUse(void);
// A size such as "4096", "64K", "512M" or "2G" (powers of 1024); 0 when the
// text is no such size or too large for this machine.
int parseMemorySize(const char *text, size_t *bytes);
// The text parseMemorySize reads back as bytes, in the largest unit that
// holds it whole ("512M", "1536K", "1000").
void formatMemorySize(size_t bytes, char *text, size_t size);

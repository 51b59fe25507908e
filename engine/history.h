// The history of steps: what each change of the Stack did, so that undoStep
// puts the Stack back as it was before the last step and redoStep applies it
// again, and the last arguments taken. A step keeps the values it
// took off the Stack (the very Numbers, not copies) and the count it left; a
// cleared Stack is kept whole (stack.h's detachStack). The history owns what
// it keeps and frees it when a step is dropped.
//
// A step is one action of a person: a command, an Enter, one entered number,
// a whole paste. The commands report what they did through the record
// functions below once they have succeeded; a command that fails reports
// nothing, so that it leaves no step. Several reports between
// beginStepGroup and endStepGroup are one step (a paste).
//
// Bounds: the last HISTORY_MAX_STEPS steps, and while more than one step is
// kept, at most HISTORY_MAX_BYTES of kept values; past either the oldest steps
// are dropped. The last step is always kept, however large.
#pragma once
#include <cstddef>

#include "numbers/number.h"

constexpr int HISTORY_MAX_STEPS = 1000;
constexpr size_t HISTORY_MAX_BYTES = 64u << 20;

// A command took count values off the Stack (popped[0] was the top) and left
// pushed new ones on it. The history takes the values; with recording off
// they are freed at once. The pointer array itself stays the caller's.
void recordStep(Number *const *popped, int count, int pushed);
void recordValue(Number *popped, int pushed); // the same for one value
// A variable was changed: old is the value it held before (null for none),
// which the history takes. An argument the change took from the Stack (left
// there) becomes the last arguments, copied.
void recordVariable(const char *name, Number *old, const Number *argument);
// A command turned the top n levels with rollStack (down false) or
// rollDownStack (down true).
void recordRoll(int n, bool down);
// The matrix command built a rows x cols matrix from the entries below the
// counts r (level 1) and c, which the history takes; or took one apart,
// leaving its elements and two new counts.
void recordMatrixBuild(Number *r, Number *c, int rows, int cols);
void recordMatrixSplit(int rows, int cols);
// The word mode changed (wsize, unsigned, twos); size and isUnsigned are the
// mode before. Undo and redo swap it with the mode of the moment.
void recordWordMode(int size, int isUnsigned);
// The Stack was cleared: the history keeps it whole, or frees it with
// recording off. An empty Stack is left alone and makes no step.
void clearStackStep(void);

// Everything reported in between is one step; groups nest.
void beginStepGroup(void);
void endStepGroup(void);

void undoStep(void); // the Stack as before the last step; nothing when there is none
void redoStep(void); // the last undone step again; nothing when there is none

// The arguments of the last command that took any, lent: i = 0 was level 1.
int getLastArgCount(void);
const Number *peekLastArg(int i);

// With recording off (vexa-cli --no-undo, benchmarks) nothing is kept and
// undo does nothing; turning it off drops the history.
void setHistoryRecording(bool on);
void clearHistory(void);       // drops every step and the last arguments

int getUndoStepCount(void);    // steps that undo can take back
int getRedoStepCount(void);
size_t getHistoryBytes(void);  // the kept values, as counted against HISTORY_MAX_BYTES

// The one Stack of Numbers. It owns every Number on it: pushStack takes
// ownership, popStack hands it to the caller, peekStack only lends. Level 0 is
// the top. Nodes come from a pool of two-node blocks that only grows.
#pragma once
#include "numbers/number.h"

int initStack(void);           // once at start-up; later calls do nothing; returns 1
int getStackDepth(void);
int pushStack(Number *n);      // returns 1
Number *popStack(void);        // null when empty
Number *peekStack(int level);  // null outside 0 .. depth - 1; linear in the level
void clearStack(void);         // frees every Number

int getStackBlockCount(void);  // blocks in the node pool, for tests and benchmarks

// The one Stack of Numbers. It owns every Number on it: pushStack takes
// ownership, popStack hands it to the caller, peekStack only lends. Level 0 is
// the top. Nodes come from a pool of two-node blocks that only grows.
// It also lends its whole list at once (detachStack, attachStack), so that the
// history of steps keeps a cleared Stack without copying it.
#pragma once
#include "numbers/number.h"

struct StackList; // a whole detached Stack: its entries and its node pool

int initStack(void);           // once at start-up; later calls do nothing; returns 1
int getStackDepth(void);
// O(1): the entries that are words (a matrix of words counts as no word).
int getStackWordCount(void);
int pushStack(Number *n);      // returns 1
Number *popStack(void);        // null when empty
// Null outside 0 .. depth - 1; linear in the distance from level 0 or from
// the level peeked last, whichever is nearer.
Number *peekStack(int level);
void clearStack(void);         // frees every Number

// Turns the values of the top n levels (1 <= n <= depth): rollStack brings
// level n - 1 to the top, rollDownStack sends the top to level n - 1. The
// nodes stay where they are; only their values move.
void rollStack(int n);
void rollDownStack(int n);

// A matrix made of the top rows * cols entries, the top one its last element
// (they move into it, uncopied), and the way back: the elements of n move onto
// the Stack, the first deepest, and n's own record is freed.
Number *wrapStackMatrix(int rows, int cols);
void unwrapStackMatrix(Number *n);

// O(1): the Stack's entries and node pool go into the returned list, and the
// Stack is left empty with a new pool. The list owns its Numbers.
StackList *detachStack(void);
// O(1) but for giving back the empty Stack's pool: the Stack must be empty;
// it becomes the list, which is used up.
void attachStack(StackList *list);
int getStackListDepth(const StackList *list);
void freeStackList(StackList *list); // frees every Number and the pool

int getStackBlockCount(void);  // blocks in the node pool, for tests and benchmarks

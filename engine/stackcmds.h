// The stack commands beyond dup, drop and swap, with the HP 48's meanings:
// level 1 is the top; a count n is taken from level 1 and must be a whole
// real from 1 to the depth below it. Each reports its step to the history;
// on a failure the Stack is as it was and one message stands in the error line.
#pragma once

void overCmd(void);  // a copy of level 2 on top
void rotCmd(void);   // level 3 to the top
void unrotCmd(void); // the top to level 3
void rollCmd(void);  // level n to the top
void rolldCmd(void); // the top to level n
void pickCmd(void);  // a copy of level n on top
void depthCmd(void); // the depth, as a real
void nipCmd(void);   // drops level 2

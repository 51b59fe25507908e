// The commands: each works on the Stack, takes no argument and reports failure
// in the error line, leaving the Stack as it was.
#pragma once
#include "numbers/number.h"

// The frames of the one- and two-operand commands, for the modules of
// commands: the operands are taken (y from level 2, x from level 1), the
// operation's result replaces them as one step, or on its failure (null,
// with its message) they go back as they were.
void runUnary(const char *name, Number *(*operation)(const Number *));
void runBinary(const char *name, Number *(*operation)(const Number *, const Number *));

void enterCmd(void);
void dropCmd(void);
void swapCmd(void);
// The Stack, the entry line and the error line emptied, as one step that an
// undo takes back; the display length and the modes stay.
void clearAll(void);
// The history's commands (engine/history keeps the steps): undo and redo
// leave the entry line as it is and do nothing without a step to take.
void undoCmd(void);
void redoCmd(void);
void lastargCmd(void); // copies of the last arguments taken, deepest first; a step itself
void piCmd(void);
void negCmd(void);
void invCmd(void);
void lnCmd(void);
void logCmd(void);
void expCmd(void);
void tenxCmd(void);
void sqrCmd(void);
void sqrtCmd(void);
void powCmd(void);
void nrootCmd(void);
void sinCmd(void);
void cosCmd(void);
void tanCmd(void);
void asinCmd(void);
void acosCmd(void);
void atanCmd(void);
void addCmd(void);
void subCmd(void);
void mulCmd(void);
void divCmd(void);
void cplxCmd(void);
void matrixCmd(void);
void absCmd(void);
void argCmd(void);
void conjCmd(void);
void modCmd(void);
void trnCmd(void);
void detCmd(void);
// The display formats: fix, sci and eng take their digit count from level 1
// (a whole number 0 ... 15), std takes nothing.
void fixCmd(void);
void sciCmd(void);
void engCmd(void);
void stdCmd(void);

// The typed name "quit". It ends the program with status 0 unless a front end
// has installed its own handler (the headless front end stops reading instead).
void quitCmd(void);
void setQuitHandler(void (*handler)(void));

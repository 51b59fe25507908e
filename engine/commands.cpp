// The commands. Each takes its operands from the Stack, computes with the
// Number operations and pushes the result; on any failure the operands go back
// in their old order, so that the Stack is exactly as it was.
//
// Every command but drop begins with enterEntry (dispatch.cpp), which may run
// another command while the line is entered ("12sin" runs sin); dispatch.cpp
// says why that ends after one level.
#include "engine/commands.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixfunc.h"
#include "numbers/number.h"
#include "numbers/numberfunc.h"
#include "numbers/numberops.h"
#include "numbers/wordnumber.h"

static void (*quitHandler)(void) = nullptr;

// The frame of every one-operand command.
void runUnary(const char *name, Number *(*operation)(const Number *))
{
    enterEntry();
    if (checkArgs(name, 1))
        return;
    Number *x = popStack();
    Number *result = operation(x);
    if (result) {
        pushStack(result);
        recordValue(x, 1);
    } else {
        pushStack(x);
    }
}

// The end of a two-operand command: the result replaces y and x, or, when
// there is none, y and x go back as they were.
static void finishBinary(Number *result, Number *y, Number *x)
{
    if (result) {
        pushStack(result);
        Number *taken[] = {x, y};
        recordStep(taken, 2, 1);
    } else {
        pushStack(y);
        pushStack(x);
    }
}

// The frame of every two-operand command: y is level 2, x level 1.
void runBinary(const char *name, Number *(*operation)(const Number *, const Number *))
{
    enterEntry();
    if (checkArgs(name, 2))
        return;
    Number *x = popStack();
    Number *y = popStack();
    finishBinary(operation(y, x), y, x);
}

// The powers with a constant: the constant is a temporary Number on one side.
static void runPower(const char *name, Number *constant, bool constantIsBase)
{
    enterEntry();
    if (checkArgs(name, 1)) {
        freeNumber(constant);
        return;
    }
    Number *x = popStack();
    Number *result = constantIsBase ? powNumber(constant, x) : powNumber(x, constant);
    freeNumber(constant);
    if (result) {
        pushStack(result);
        recordValue(x, 1);
    } else {
        pushStack(x);
    }
}

void negCmd(void) { runUnary("+/-", negNumber); }
void invCmd(void) { runUnary("Inv", invNumber); }
void lnCmd(void) { runUnary("ln", lnNumber); }
void logCmd(void) { runUnary("log", logNumber); }
void expCmd(void) { runUnary("exp", expNumber); }
void sinCmd(void) { runUnary("sin", sinNumber); }
void cosCmd(void) { runUnary("cos", cosNumber); }
void tanCmd(void) { runUnary("tan", tanNumber); }
void asinCmd(void) { runUnary("asin", asinNumber); }
void acosCmd(void) { runUnary("acos", acosNumber); }
void atanCmd(void) { runUnary("atan", atanNumber); }

void absCmd(void) { runUnary("abs", absNumber); }
void argCmd(void) { runUnary("arg", argNumber); }
void conjCmd(void) { runUnary("conj", conjNumber); }
void trnCmd(void) { runUnary("trn", trnNumber); }
void detCmd(void) { runUnary("det", detNumber); }

void addCmd(void) { runBinary("+", addNumber); }
void subCmd(void) { runBinary("-", subNumber); }
void mulCmd(void) { runBinary("*", mulNumber); }
void divCmd(void) { runBinary("/", divNumber); }
void powCmd(void) { runBinary("pow", powNumber); }
void modCmd(void) { runBinary("mod", modNumber); }

void tenxCmd(void) { runPower("10^x", setNumberReal(newNumber(), tenReal), true); }
void sqrCmd(void) { runPower("sqr", setNumberDouble(newNumber(), 2.0), false); }
void sqrtCmd(void) { runPower("sqrt", setNumberReal(newNumber(), halfReal), false); }

void nrootCmd(void)
{
    enterEntry();
    if (checkArgs("nroot", 2))
        return;
    Number *x = popStack();
    Number *reciprocal = invNumber(x);
    if (!reciprocal) {
        pushStack(x);
        return;
    }
    Number *y = popStack();
    Number *result = powNumber(y, reciprocal);
    freeNumber(reciprocal);
    finishBinary(result, y, x);
}

void swapCmd(void)
{
    enterEntry();
    if (checkArgs("swap", 2))
        return;
    Number *x = popStack();
    Number *y = popStack();
    pushStack(x);
    pushStack(y);
    recordRoll(2, false);
}

// Enter enters a number being typed, and duplicates level 1 otherwise.
void enterCmd(void)
{
    if (hasEntry()) {
        enterEntry();
        return;
    }
    if (checkArgs("Dup", 1))
        return;
    // A copy can be as large as the heap allows: it may be stopped.
    Number *copy = copyNumberUnlessStopped(peekStack(0));
    if (!copy)
        return;
    pushStack(copy);
    recordStep(nullptr, 0, 1);
}

// No auto-enter: a number standing in the entry line stays there.
void dropCmd(void)
{
    if (checkArgs("Drop", 1))
        return;
    recordValue(popStack(), 0);
}

// The Stack is kept whole by the history, so that an undo gives it back. The
// caller redraws (commandCB), once.
void clearAll(void)
{
    clearStackStep();
    clearError();
    clearEntry();
}

void undoCmd(void)
{
    undoStep();
}

void redoCmd(void)
{
    redoStep();
}

void lastargCmd(void)
{
    enterEntry();
    int count = getLastArgCount();
    for (int i = count - 1; i >= 0; i--)
        pushStack(setNumberNumber(newNumber(), peekLastArg(i)));
    recordStep(nullptr, 0, count);
}

void piCmd(void)
{
    enterEntry();
    pushStack(setNumberReal(newNumber(), piReal));
    recordStep(nullptr, 0, 1);
}

// A complex number on level 1 is taken apart into the two numbers that build
// it in the current coordinates: real and imaginary parts, or modulus and
// angle in the current unit.
static void takeCmplxApart(void)
{
    Number *n = popStack();
    const Cmplx *z = getNumberCmplx(n);
    if (getPolarMode() == POLAR) {
        pushStack(wrapNumberReal(absCmplx(z)));
        pushStack(wrapNumberReal(argModeCmplx(z)));
    } else {
        pushStack(setNumberReal(newNumber(), z->re));
        pushStack(setNumberReal(newNumber(), z->im));
    }
    recordValue(n, 2);
}

void cplxCmd(void)
{
    enterEntry();
    if (getStackDepth() >= 1 && peekStack(0)->kind == COMPLEX) {
        takeCmplxApart();
        return;
    }
    if (checkArgs("cplx", 2))
        return;
    Number *x = popStack();
    Number *y = popStack();
    if ((x->kind != REAL && x->kind != WORD) || (y->kind != REAL && y->kind != WORD)) {
        setError("-> complex Error: Bad Argument Type.");
        pushStack(y);
        pushStack(x);
        return;
    }
    // Words are their values as reals.
    Number *xReal = x->kind == WORD ? realOfWordNumber(x) : nullptr;
    Number *yReal = y->kind == WORD ? realOfWordNumber(y) : nullptr;
    Cmplx *c = setCmplxModeReal(newCmplx(), getNumberReal(yReal ? yReal : y),
                                getNumberReal(xReal ? xReal : x));
    freeNumber(xReal);
    freeNumber(yReal);
    pushStack(setNumberCmplx(newNumber(), c));
    freeCmplx(c);
    Number *taken[] = {x, y};
    recordStep(taken, 2, 1);
}

static void setMatrixArgError(void)
{
    setError("matrix Error: Bad Argument Type.");
}

// A count from the Stack as a whole number of entries; 0 when it cannot be one
// (zero, negative, beyond 32 bits, NaN or Infinity), which the caller refuses.
static int32_t readMatrixCount(const Number *count)
{
    double d = 0.0;
    readCountValue(count, &d);
    d = std::trunc(d);
    if (!(d >= 1.0 && d <= static_cast<double>(INT32_MAX)))
        return 0;
    return static_cast<int32_t>(d);
}

// Level 1 the row count, level 2 the column count, the rows * cols entries
// below them the elements in row-major order from the deepest up.
static void buildMatrix(void)
{
    if (checkArgs("matrix", 2))
        return;
    Number *r = popStack();
    Number *c = popStack();
    if (c->kind != REAL && c->kind != WORD) {
        setMatrixArgError();
        pushStack(c);
        pushStack(r);
        return;
    }
    int32_t rows = readMatrixCount(r);
    int32_t cols = readMatrixCount(c);
    int64_t size = static_cast<int64_t>(rows) * cols;
    if (rows == 0 || cols == 0 || size > INT32_MAX) {
        setMatrixArgError();
        pushStack(c);
        pushStack(r);
        return;
    }
    if (checkArgs("matrix", static_cast<int>(size))) {
        pushStack(c);
        pushStack(r);
        return;
    }
    // The popped Numbers themselves go into the matrix; the history keeps the
    // counts, and an undo takes the matrix apart again.
    pushStack(wrapStackMatrix(rows, cols));
    recordMatrixBuild(r, c, rows, cols);
}

// The elements move onto the Stack themselves, then the counts: exactly what
// building the same matrix takes; an undo builds it again.
static void takeMatrixApart(void)
{
    Number *n = popStack();
    Matrix *m = getNumberMatrix(n);
    int32_t rows = m->rows;
    int32_t cols = m->cols;
    unwrapStackMatrix(n);
    pushStack(setNumberDouble(newNumber(), cols));
    pushStack(setNumberDouble(newNumber(), rows));
    recordMatrixSplit(rows, cols);
}

void matrixCmd(void)
{
    enterEntry();
    if (checkArgs("matrix", 1))
        return;
    Number *top = peekStack(0);
    switch (top->kind) {
    case COMPLEX:
        setMatrixArgError();
        break;
    case MATRIX:
        takeMatrixApart();
        break;
    case REAL:
    case WORD:
        buildMatrix();
        break;
    default:
        fatalError(stderr, "Error: Unknown number type\n");
    }
}

// The digit count of a display format from level 1: popped and used when it
// is a whole number 0 ... 15, and otherwise left with a message.
static void runFormat(const char *name, int format)
{
    enterEntry();
    if (checkArgs(name, 1))
        return;
    double n = 0.0;
    if (!readCountValue(peekStack(0), &n)) {
        formatError("%s Error: Bad Argument Type.", name);
        return;
    }
    if (!(n == std::trunc(n) && n >= 0.0 && n <= FORMAT_DIGITS_MAX)) {
        formatError("%s Error: Bad Argument Value.", name);
        return;
    }
    setFormatMode(format, static_cast<int>(n));
    // The count taken is a step; the format itself, a mode, is none.
    recordValue(popStack(), 0);
}

void fixCmd(void) { runFormat("fix", FIXED); }
void sciCmd(void) { runFormat("sci", SCIENTIFIC); }
void engCmd(void) { runFormat("eng", ENGINEERING); }

void stdCmd(void)
{
    enterEntry();
    setFormatMode(STANDARD, 0);
}

void quitCmd(void)
{
    if (quitHandler) {
        quitHandler();
        return;
    }
    exit(0);
}

void setQuitHandler(void (*handler)(void))
{
    quitHandler = handler;
}

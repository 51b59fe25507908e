// The programmer's commands on words and the word mode's commands.
#include "engine/wordcmds.h"

#include <cmath>
#include <cstdlib>

#include "engine/dispatch.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "numbers/fatal.h"
#include "numbers/number.h"
#include "numbers/wordnumber.h"

namespace {

// Called with level 2 first and level 1 second; the three operations here give the same result
// either way round.
typedef uint64_t (*PairOp)(uint64_t, uint64_t);
// Takes the word, the number of places and the word size, in that order.
typedef uint64_t (*ShiftOp)(uint64_t, int, int);

uint64_t andBits(uint64_t a, uint64_t b) { return a & b; }
uint64_t orBits(uint64_t a, uint64_t b) { return a | b; }
uint64_t xorBits(uint64_t a, uint64_t b) { return a ^ b; }

// Two words, level 2 and level 1, give one.
void runPair(const char *name, PairOp op)
{
    enterEntry();
    if (checkArgs(name, 2))
        return;
    // The operands are only looked at until both are known to be words, so a type error leaves the
    // Stack as it was.
    const Number *x = peekStack(0);
    const Number *y = peekStack(1);
    if (x->kind != WORD || y->kind != WORD) {
        setTypeError(name);
        return;
    }
    Number *result = newWordNumber(op(wordBitsOf(y), wordBitsOf(x)));
    // A braced list is evaluated from left to right, so taken[0] is level 1 and taken[1] is level
    // 2.
    Number *taken[] = {popStack(), popStack()};
    pushStack(result);
    recordStep(taken, 2, 1);
}

// The word on level `at` moved n places; the count (when it is level 1) is
// taken with it.
void runShift(const char *name, ShiftOp op, bool countGiven)
{
    enterEntry();
    if (checkArgs(name, countGiven ? 2 : 1))
        return;
    int size = getWordSize();
    int n = 1;
    if (countGiven) {
        double count = 0.0;
        if (!readCountValue(peekStack(0), &count)) {
            formatError("%s Error: Bad Argument Type.", name);
            return;
        }
        // Written as a negated range so that a NaN, which fails every comparison, is refused as
        // well. The test comes before the cast to int; with a size of 8, the counts 0 and 8 pass,
        // 9 and 2.5 do not.
        if (!(count >= 0.0 && count <= size && count == std::trunc(count))) {
            formatError("%s Error: The count must be a whole number from 0 to %d.", name, size);
            return;
        }
        n = static_cast<int>(count);
    }
    // With a count on level 1 the word is on level 2.
    const Number *w = peekStack(countGiven ? 1 : 0);
    if (w->kind != WORD) {
        setTypeError(name);
        return;
    }
    Number *result = newWordNumber(op(wordBitsOf(w), n, size));
    Number *taken[2];
    int count = countGiven ? 2 : 1;
    for (int i = 0; i < count; i++)
        taken[i] = popStack();
    pushStack(result);
    recordStep(taken, count, 1);
}

// The complement has no count: it ignores that argument, which lets bnot share runShift's checks
// and its undo step.
uint64_t notBits(uint64_t a, int, int size) { return notWordBits(a, size); }

// 1 when n holds a word, itself or among a matrix's elements.
bool holdsWord(const Number *n)
{
    if (n->kind == WORD)
        return true;
    if (n->kind != MATRIX)
        return false;
    // Elements may be matrices themselves, so the search calls itself and ends at the first word
    // found.
    const Matrix *m = getNumberMatrix(n);
    for (size_t i = 0; i < countSlots(m->rows, m->cols); i++)
        if (holdsWord(m->elements[i]))
            return true;
    return false;
}

// A copy with every word cut to the current size.
Number *cutWords(const Number *n)
{
    if (n->kind == WORD)
        return newWordNumber(wordBitsOf(n));
    // Values without words are copied too, because the originals leave the Stack for the caller
    // while the copies take their levels.
    if (n->kind != MATRIX)
        return setNumberNumber(newNumber(), n);
    const Matrix *m = getNumberMatrix(n);
    Matrix *copy = newShapedMatrix(m->rows, m->cols);
    for (size_t i = 0; i < countSlots(m->rows, m->cols); i++)
        copy->elements[i] = cutWords(m->elements[i]);
    return wrapNumberMatrix(copy);
}

// The levels from the top down to the deepest that holds a word are taken
// off and put back cut to the new size; the Stack below them stays. The
// levels taken go into taken[first ...]; returns their count.
int cutStackWords(int size, Number ***taken, int first)
{
    int depth = getStackDepth();
    // The extra slot keeps the request above zero bytes when the Stack is empty and first is 0.
    Number **levels = static_cast<Number **>(
        checkedMalloc((static_cast<size_t>(depth) + static_cast<size_t>(first) + 1) * sizeof(Number *), "Malloc"));
    for (int i = 0; i < depth; i++)
        levels[first + i] = popStack();
    // With words on levels 1 and 3 of four, reach becomes 3: level 4 goes back untouched, and
    // levels 1 to 3 are replaced by copies, level 2 included.
    int reach = 0; // levels 0 .. reach - 1 change
    for (int i = 0; i < depth; i++)
        if (holdsWord(levels[first + i]))
            reach = i + 1;
    for (int i = depth - 1; i >= reach; i--)
        pushStack(levels[first + i]);
    // Set before any copy is made, since cutWords cuts to the size in force at that moment.
    setWordSize(size);
    for (int i = reach - 1; i >= 0; i--)
        pushStack(cutWords(levels[first + i]));
    *taken = levels;
    // Only the entries from first to first + reach - 1 now belong to the caller; those after them
    // point at Numbers that are on the Stack again.
    return reach;
}

} // namespace

void bandCmd(void) { runPair("band", andBits); }
void borCmd(void) { runPair("bor", orBits); }
void bxorCmd(void) { runPair("bxor", xorBits); }
void bnotCmd(void) { runShift("bnot", notBits, false); }
void bslCmd(void) { runShift("bsl", shiftLeftWordBits, false); }
void bsrCmd(void) { runShift("bsr", shiftRightWordBits, false); }
void basrCmd(void) { runShift("basr", shiftArithmeticWordBits, false); }
void brlCmd(void) { runShift("brl", rotateLeftWordBits, false); }
void brrCmd(void) { runShift("brr", rotateRightWordBits, false); }
void bslnCmd(void) { runShift("bsln", shiftLeftWordBits, true); }
void bsrnCmd(void) { runShift("bsrn", shiftRightWordBits, true); }
void basrnCmd(void) { runShift("basrn", shiftArithmeticWordBits, true); }
void brlnCmd(void) { runShift("brln", rotateLeftWordBits, true); }
void brrnCmd(void) { runShift("brrn", rotateRightWordBits, true); }

static void runConversion(Number *(*convert)(const Number *, const char *), const char *name)
{
    enterEntry();
    if (checkArgs(name, 1))
        return;
    // A null result means the conversion was refused; the operand was only peeked, so it is still
    // in place.
    Number *result = convert(peekStack(0), name);
    if (!result)
        return;
    recordValue(popStack(), 1);
    pushStack(result);
}

static Number *realOfNumber(const Number *n, const char *name)
{
    if (n->kind == WORD)
        return realOfWordNumber(n);
    // A real is accepted and copied, so b>r on a real succeeds.
    if (n->kind == REAL)
        return setNumberNumber(newNumber(), n);
    setTypeError(name);
    return nullptr;
}

void toWordCmd(void) { runConversion(wordOfNumber, "r>b"); }
void toRealCmd(void) { runConversion(realOfNumber, "b>r"); }

// The new size and the words cut to it, one step with the count taken (or
// none, from the menus).
static void changeSizeStep(int size, Number *count)
{
    // The old mode must be read first, because cutStackWords changes the size.
    int oldSize = getWordSize();
    int oldUnsigned = isWordUnsigned();
    // Slot 0 is kept for the count, which was level 1. With two levels changed below it, taken
    // holds the count and both originals, recorded as three values taken and two given.
    int first = count ? 1 : 0;
    Number **taken = nullptr;
    int changed = cutStackWords(size, &taken, first);
    if (count)
        taken[0] = count;
    beginStepGroup();
    recordStep(taken, changed + first, changed);
    recordWordMode(oldSize, oldUnsigned);
    endStepGroup();
    // Frees the array alone; the Numbers in it were handed to recordStep.
    free(taken);
}

void wsizeCmd(void)
{
    enterEntry();
    if (checkArgs("wsize", 1))
        return;
    double size = 0.0;
    if (!readCountValue(peekStack(0), &size)) {
        setError("wsize Error: Bad Argument Type.");
        return;
    }
    if (!(size >= 1 && size <= WORD_SIZE_MAX && size == std::trunc(size))) {
        formatError("wsize Error: The size must be a whole number from 1 to %d.", WORD_SIZE_MAX);
        return;
    }
    // The count is popped before the levels are walked, so it is not among the values cut and put
    // back.
    changeSizeStep(static_cast<int>(size), popStack());
}

void setWordSizeStep(int size)
{
    enterEntry();
    changeSizeStep(size, nullptr);
}

static void setSignStep(int isUnsigned)
{
    enterEntry();
    // Choosing the mode already in force records no step, so undo never meets an empty one.
    if (isWordUnsigned() == isUnsigned)
        return;
    int oldUnsigned = isWordUnsigned();
    setWordUnsigned(isUnsigned);
    recordWordMode(getWordSize(), oldUnsigned);
}

void unsignedCmd(void) { setSignStep(1); }
void twosCmd(void) { setSignStep(0); }

void changeWordSize(int size)
{
    Number **taken = nullptr;
    int changed = cutStackWords(size, &taken, 0);
    // No step is recorded here, so nothing else holds the replaced originals and they are freed,
    // up to changed and no further.
    for (int i = 0; i < changed; i++)
        freeNumber(taken[i]);
    free(taken);
}

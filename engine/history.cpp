// The history of steps. Each report of a command is one record; a step is one
// record or, inside a group, the records from its first to the next step's.
// The records live in a ring, oldest first: the first doneCount are done
// (undo takes them back from the newest), the rest were undone (redo applies
// them again from the oldest) until a new record drops them.
//
// A values record holds, while done, the Numbers its command took (top first)
// and the count it left on top; undone, it holds those left values instead
// and its own are back on the Stack. Undo and redo only move pointers. Inside
// a group, a values record that follows another is folded into it: what the
// later one takes of the earlier one's results was made within the step and
// is not needed to undo it, so a paste of n numbers stays one record.
#include "engine/history.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/variables.h"
#include "numbers/fatal.h"

namespace {

enum StepKind : uint8_t {
    VALUES_STEP, // popped values taken, pushed values left
    ROLL_STEP,   // the top popped levels turned
    CLEAR_STEP,  // the whole Stack kept as list
    BUILD_STEP,  // a popped x pushed matrix made; while done it keeps the counts
    SPLIT_STEP,  // a popped x pushed matrix taken apart
    VARIABLE_STEP, // a variable changed: it keeps the other value (or none) and the name
    WORD_MODE_STEP, // the other word mode: size in popped, unsigned in pushed
};

constexpr int32_t FEW_VALUES = 2; // kept in the record itself
constexpr int32_t FIRST_RING_CAPACITY = 1024; // records; a power of two

struct Step {
    uint8_t kind;
    bool startsStep; // the first record of a step as a person sees it
    bool down;       // ROLL_STEP: turned with rollDownStack
    int32_t popped;  // VALUES_STEP: values taken; ROLL_STEP: levels turned; a matrix's rows
    int32_t pushed;  // VALUES_STEP: values left; a matrix's columns
    int32_t capacity; // slots for values; few is used up to FEW_VALUES
    size_t bytes;    // of the values the record holds, for the bound
    union {
        Number *few[FEW_VALUES];
        Number **many;
        struct {
            Number *held; // VARIABLE_STEP: the value not in the variable, or null
            char *name;   // owned
        } variable;
    };
    StackList *list; // CLEAR_STEP, while done: the cleared Stack
};

// The estimate counted against the bound: a Number and its value with their
// heap headers, a matrix's elements as reals.
constexpr size_t REAL_BYTES = 64;
constexpr size_t CMPLX_BYTES = 128;
constexpr size_t WORD_BYTES = 56;
constexpr size_t STACK_ENTRY_BYTES = REAL_BYTES + 28; // with its share of a node block

size_t numberBytes(const Number *n)
{
    if (n->kind == REAL) // the common case, first
        return REAL_BYTES;
    switch (n->kind) {
    case COMPLEX:
        return CMPLX_BYTES;
    case WORD:
        return WORD_BYTES;
    case MATRIX: {
        const Matrix *m = getNumberMatrix(n);
        return REAL_BYTES + static_cast<size_t>(m->rows) * static_cast<size_t>(m->cols) *
                                (sizeof(Number *) + REAL_BYTES);
    }
    default:
        return REAL_BYTES;
    }
}

Step *ring = nullptr;
int32_t ringCapacity = 0;
int32_t ringStart = 0;   // the oldest record's slot
int32_t recordCount = 0;
int32_t doneCount = 0;
int32_t doneSteps = 0;   // steps among the done records
int32_t undoneSteps = 0;
uint64_t firstSerial = 1; // the oldest record's serial; serials follow the ring's order
size_t historyBytes = 0;

bool recording = true;
int groupDepth = 0;
bool groupHasRecord = false; // the open group's step has its first record

// The arguments of the last command that took any: lent from a done record
// (serial, start, count), or the history's own (serial 0) once that record is
// undone, folded or dropped.
struct LastArgs {
    uint64_t serial;
    int32_t start;
    int32_t count;
    Number **owned; // serial 0: count values, owned
};
LastArgs lastArgs = {0, 0, 0, nullptr};

// The ring's capacity is a power of two.
Step *recordAt(int32_t i)
{
    return &ring[(ringStart + i) & (ringCapacity - 1)];
}

Number **stepValues(Step *s)
{
    return s->capacity <= FEW_VALUES ? s->few : s->many;
}

// Room for n values, keeping the first keep.
void reserveValues(Step *s, int32_t n, int32_t keep)
{
    if (n <= s->capacity)
        return;
    int32_t capacity = std::max(n, s->capacity * 2);
    auto *grown = static_cast<Number **>(checkedMalloc(sizeof(Number *) * capacity, "Malloc"));
    memcpy(grown, stepValues(s), sizeof(Number *) * keep);
    if (s->capacity > FEW_VALUES)
        free(s->many);
    s->many = grown;
    s->capacity = capacity;
}

void setValues(Step *s, Number *const *values, int32_t n)
{
    reserveValues(s, n, 0);
    Number **kept = stepValues(s);
    size_t bytes = 0;
    for (int32_t i = 0; i < n; i++) {
        kept[i] = values[i];
        bytes += numberBytes(values[i]);
    }
    historyBytes += bytes - s->bytes;
    s->bytes = bytes;
}

Number *lastArgAt(int32_t i)
{
    if (lastArgs.serial == 0)
        return lastArgs.owned[i];
    Step *s = recordAt(static_cast<int32_t>(lastArgs.serial - firstSerial));
    return stepValues(s)[lastArgs.start + i];
}

void releaseLastArgs(void)
{
    if (lastArgs.serial == 0 && lastArgs.owned) {
        for (int32_t i = 0; i < lastArgs.count; i++)
            freeNumber(lastArgs.owned[i]);
        free(lastArgs.owned);
    }
    lastArgs = {0, 0, 0, nullptr};
}

// The lent arguments become the history's own: moved out of their record when
// it is dropped, copied when its values go back on the Stack.
void ownLastArgs(uint64_t serial, bool move)
{
    if (lastArgs.serial != serial || serial == 0)
        return;
    auto *owned = static_cast<Number **>(checkedMalloc(sizeof(Number *) * lastArgs.count, "Malloc"));
    Step *s = recordAt(static_cast<int32_t>(serial - firstSerial));
    Number **values = stepValues(s);
    for (int32_t i = 0; i < lastArgs.count; i++) {
        Number *&value = values[lastArgs.start + i];
        owned[i] = move ? value : setNumberNumber(newNumber(), value);
        if (move)
            value = nullptr;
    }
    lastArgs.serial = 0;
    lastArgs.owned = owned;
}

// Frees what the record holds: a done one its taken values or the cleared
// Stack, an undone one the values it left.
void freeStep(Step *s, bool done)
{
    if (s->kind == VALUES_STEP) {
        Number **values = stepValues(s);
        int32_t n = done ? s->popped : s->pushed;
        for (int32_t i = 0; i < n; i++)
            if (values[i])
                freeNumber(values[i]);
        if (s->capacity > FEW_VALUES)
            free(s->many);
    } else if (s->kind == CLEAR_STEP && s->list) {
        freeStackList(s->list);
    } else if (s->kind == BUILD_STEP && done) {
        freeNumber(s->few[0]);
        freeNumber(s->few[1]);
    } else if (s->kind == VARIABLE_STEP) {
        freeNumber(s->variable.held);
        free(s->variable.name);
    }
    historyBytes -= s->bytes;
}

void dropUndone(void)
{
    for (int32_t i = recordCount - 1; i >= doneCount; i--)
        freeStep(recordAt(i), false);
    recordCount = doneCount;
    undoneSteps = 0;
}

void dropOldestStep(void)
{
    do {
        ownLastArgs(firstSerial, true);
        freeStep(recordAt(0), true);
        ringStart = (ringStart + 1) & (ringCapacity - 1);
        recordCount--;
        doneCount--;
        firstSerial++;
    } while (recordCount > 0 && !recordAt(0)->startsStep);
    doneSteps--;
}

void keepBounds(void)
{
    while (doneSteps > HISTORY_MAX_STEPS || (historyBytes > HISTORY_MAX_BYTES && doneSteps > 1))
        dropOldestStep();
}

// The check of every new record, kept apart from the dropping itself so that
// it costs two comparisons.
inline void checkBounds(void)
{
    if (doneSteps > HISTORY_MAX_STEPS || historyBytes > HISTORY_MAX_BYTES)
        keepBounds();
}

void growRing(void)
{
    int32_t capacity = ringCapacity ? ringCapacity * 2 : FIRST_RING_CAPACITY;
    auto *grown = static_cast<Step *>(checkedMalloc(sizeof(Step) * capacity, "Malloc"));
    for (int32_t i = 0; i < recordCount; i++)
        grown[i] = *recordAt(i);
    free(ring);
    ring = grown;
    ringCapacity = capacity;
    ringStart = 0;
}

Step *newRecord(StepKind kind)
{
    if (recordCount > doneCount)
        dropUndone();
    if (recordCount == ringCapacity)
        growRing();
    Step *s = recordAt(recordCount);
    s->kind = kind;
    s->down = false;
    s->popped = 0;
    s->pushed = 0;
    s->capacity = FEW_VALUES;
    s->bytes = 0;
    s->list = nullptr;
    s->startsStep = !(groupDepth > 0 && groupHasRecord);
    if (groupDepth > 0)
        groupHasRecord = true;
    if (s->startsStep)
        doneSteps++;
    recordCount++;
    doneCount++;
    return s;
}

uint64_t newestSerial(void)
{
    return firstSerial + static_cast<uint64_t>(doneCount) - 1;
}

// A later values report of the same step: what it took of the step's own
// results was made within the step and is kept only as the last arguments;
// what it took from below them joins the step's taken values.
void foldValues(Step *s, Number *const *popped, int32_t count, int32_t pushed)
{
    int32_t fresh = std::min(count, s->pushed);
    if (count > 0) {
        releaseLastArgs();
        lastArgs.count = count;
        lastArgs.owned = static_cast<Number **>(checkedMalloc(sizeof(Number *) * count, "Malloc"));
        for (int32_t i = 0; i < count; i++)
            lastArgs.owned[i] = i < fresh ? popped[i] : setNumberNumber(newNumber(), popped[i]);
    }
    int32_t older = count - fresh;
    if (older > 0) {
        reserveValues(s, s->popped + older, s->popped);
        Number **values = stepValues(s);
        for (int32_t i = 0; i < older; i++) {
            values[s->popped + i] = popped[fresh + i];
            s->bytes += numberBytes(popped[fresh + i]);
            historyBytes += numberBytes(popped[fresh + i]);
        }
        s->popped += older;
    }
    s->pushed += pushed - fresh;
}

// A variable's step undone or done again: the value it holds and the
// variable's trade places, so nothing is copied either way.
void swapHeldValue(Step *s)
{
    s->variable.held = swapVariable(s->variable.name, s->variable.held);
    size_t bytes = s->variable.held ? numberBytes(s->variable.held) : 0;
    historyBytes += bytes - s->bytes;
    s->bytes = bytes;
}

// The word mode the record holds and the current one trade places.
void swapWordMode(Step *s)
{
    int size = getWordSize();
    int isUnsigned = isWordUnsigned();
    setWordSize(s->popped);
    setWordUnsigned(s->pushed);
    s->popped = size;
    s->pushed = isUnsigned;
}

void undoRecord(Step *s, uint64_t serial)
{
    switch (s->kind) {
    case VALUES_STEP: {
        ownLastArgs(serial, false);
        if (getStackDepth() < s->pushed)
            fatalError(stderr, "undo: the Stack lost a step's values\n");
        int32_t left = s->pushed;
        Number *few[FEW_VALUES];
        Number **results = left <= FEW_VALUES
                               ? few
                               : static_cast<Number **>(checkedMalloc(sizeof(Number *) * left, "Malloc"));
        for (int32_t i = 0; i < left; i++)
            results[i] = popStack();
        Number **taken = stepValues(s);
        for (int32_t i = s->popped - 1; i >= 0; i--)
            pushStack(taken[i]);
        setValues(s, results, left);
        if (results != few)
            free(results);
        break;
    }
    case ROLL_STEP:
        if (s->down)
            rollStack(s->popped);
        else
            rollDownStack(s->popped);
        break;
    case CLEAR_STEP:
        attachStack(s->list);
        s->list = nullptr;
        historyBytes -= s->bytes;
        s->bytes = 0;
        break;
    case BUILD_STEP:
        unwrapStackMatrix(popStack());
        pushStack(s->few[1]);
        pushStack(s->few[0]);
        historyBytes -= s->bytes;
        s->bytes = 0;
        break;
    case SPLIT_STEP:
        freeNumber(popStack());
        freeNumber(popStack());
        pushStack(wrapStackMatrix(s->popped, s->pushed));
        break;
    case VARIABLE_STEP:
        swapHeldValue(s);
        break;
    case WORD_MODE_STEP:
        swapWordMode(s);
        break;
    }
}

void redoRecord(Step *s)
{
    switch (s->kind) {
    case VALUES_STEP: {
        if (getStackDepth() < s->popped)
            fatalError(stderr, "redo: the Stack lost a step's values\n");
        int32_t taken = s->popped;
        Number *few[FEW_VALUES];
        Number **originals = taken <= FEW_VALUES
                                 ? few
                                 : static_cast<Number **>(checkedMalloc(sizeof(Number *) * taken, "Malloc"));
        for (int32_t i = 0; i < taken; i++)
            originals[i] = popStack();
        Number **left = stepValues(s);
        for (int32_t i = s->pushed - 1; i >= 0; i--)
            pushStack(left[i]);
        setValues(s, originals, taken);
        if (originals != few)
            free(originals);
        break;
    }
    case ROLL_STEP:
        if (s->down)
            rollDownStack(s->popped);
        else
            rollStack(s->popped);
        break;
    case CLEAR_STEP: {
        int depth = getStackDepth();
        s->list = detachStack();
        s->bytes = static_cast<size_t>(depth) * STACK_ENTRY_BYTES;
        historyBytes += s->bytes;
        break;
    }
    case BUILD_STEP:
        s->few[0] = popStack();
        s->few[1] = popStack();
        pushStack(wrapStackMatrix(s->popped, s->pushed));
        s->bytes = 2 * REAL_BYTES;
        historyBytes += s->bytes;
        break;
    case SPLIT_STEP:
        unwrapStackMatrix(popStack());
        pushStack(setNumberDouble(newNumber(), s->pushed));
        pushStack(setNumberDouble(newNumber(), s->popped));
        break;
    case VARIABLE_STEP:
        swapHeldValue(s);
        break;
    case WORD_MODE_STEP:
        swapWordMode(s);
        break;
    }
}

// The steady state of a long session, the hot path of every key: the history
// is full of steps of one record each, nothing is undone and no group is open,
// so the oldest step is dropped and the new one made in one go, without the
// general bookkeeping. Anything else (a group, an undone step, an oldest step
// that holds more, or the last arguments) takes the general way.
bool recycleOldest(Number *const *popped, int32_t count, int32_t pushed)
{
    // As many records as done steps, and the most steps: then every record is
    // a step of its own and none is undone. The ring has room for one more.
    static_assert(HISTORY_MAX_STEPS < FIRST_RING_CAPACITY, "the ring holds a record beyond the bound");
    if (doneSteps != HISTORY_MAX_STEPS || recordCount != HISTORY_MAX_STEPS || groupDepth > 0 ||
        count > FEW_VALUES)
        return false;
    int32_t mask = ringCapacity - 1;
    Step *old = &ring[ringStart];
    if (old->kind != VALUES_STEP || old->capacity > FEW_VALUES || lastArgs.serial == firstSerial)
        return false;
    for (int32_t i = 0; i < old->popped; i++)
        if (old->few[i])
            freeNumber(old->few[i]);
    size_t bytes = 0;
    Step *s = &ring[(ringStart + HISTORY_MAX_STEPS) & mask];
    for (int32_t i = 0; i < count; i++) {
        s->few[i] = popped[i];
        bytes += numberBytes(popped[i]);
    }
    historyBytes += bytes - old->bytes;
    ringStart = (ringStart + 1) & mask;
    firstSerial++;
    s->kind = VALUES_STEP;
    s->startsStep = true;
    s->down = false;
    s->popped = count;
    s->pushed = pushed;
    s->capacity = FEW_VALUES;
    s->bytes = bytes;
    s->list = nullptr;
    if (count > 0) {
        if (lastArgs.owned)
            releaseLastArgs();
        lastArgs = {firstSerial + HISTORY_MAX_STEPS - 1, 0, count, nullptr};
    }
    // The count of steps is as it was; only the bytes can have grown.
    if (historyBytes > HISTORY_MAX_BYTES)
        keepBounds();
    return true;
}

} // namespace

void recordStep(Number *const *popped, int count, int pushed)
{
    if (!recording) {
        for (int i = 0; i < count; i++)
            freeNumber(popped[i]);
        return;
    }
    if (count == 0 && pushed == 0)
        return;
    if (groupDepth > 0 && groupHasRecord && doneCount > 0 && doneCount == recordCount) {
        Step *last = recordAt(doneCount - 1);
        if (last->kind == VALUES_STEP) {
            foldValues(last, popped, count, pushed);
            checkBounds();
            return;
        }
    }
    if (recycleOldest(popped, count, pushed))
        return;
    Step *s = newRecord(VALUES_STEP);
    s->popped = count;
    s->pushed = pushed;
    if (count <= FEW_VALUES) { // no array to make: the values go into the record
        for (int i = 0; i < count; i++) {
            s->few[i] = popped[i];
            s->bytes += numberBytes(popped[i]);
        }
        historyBytes += s->bytes;
    } else {
        setValues(s, popped, count);
    }
    if (count > 0) {
        releaseLastArgs();
        lastArgs = {newestSerial(), 0, count, nullptr};
    }
    checkBounds();
}

void recordValue(Number *popped, int pushed)
{
    recordStep(&popped, 1, pushed);
}

void recordVariable(const char *name, Number *old, const Number *argument)
{
    if (!recording) {
        freeNumber(old);
        return;
    }
    Step *s = newRecord(VARIABLE_STEP);
    size_t length = strlen(name);
    s->variable.name = static_cast<char *>(checkedMalloc(length + 1, "Malloc"));
    memcpy(s->variable.name, name, length + 1);
    s->variable.held = old;
    s->bytes = old ? numberBytes(old) : 0;
    historyBytes += s->bytes;
    if (argument) {
        releaseLastArgs();
        lastArgs.count = 1;
        lastArgs.owned = static_cast<Number **>(checkedMalloc(sizeof(Number *), "Malloc"));
        lastArgs.owned[0] = setNumberNumber(newNumber(), argument);
    }
    checkBounds();
}

void recordRoll(int n, bool down)
{
    if (!recording || n <= 1)
        return;
    Step *s = newRecord(ROLL_STEP);
    s->popped = n;
    s->down = down;
    checkBounds();
}

void recordMatrixBuild(Number *r, Number *c, int rows, int cols)
{
    if (!recording) {
        freeNumber(r);
        freeNumber(c);
        return;
    }
    Step *s = newRecord(BUILD_STEP);
    s->popped = rows;
    s->pushed = cols;
    s->few[0] = r;
    s->few[1] = c;
    s->bytes = 2 * REAL_BYTES;
    historyBytes += s->bytes;
    checkBounds();
}

void recordMatrixSplit(int rows, int cols)
{
    if (!recording)
        return;
    Step *s = newRecord(SPLIT_STEP);
    s->popped = rows;
    s->pushed = cols;
    checkBounds();
}

void recordWordMode(int size, int isUnsigned)
{
    if (!recording)
        return;
    Step *s = newRecord(WORD_MODE_STEP);
    s->popped = size;
    s->pushed = isUnsigned;
    checkBounds();
}

void clearStackStep(void)
{
    int depth = getStackDepth();
    if (depth == 0)
        return;
    if (!recording) {
        clearStack();
        return;
    }
    Step *s = newRecord(CLEAR_STEP);
    s->list = detachStack();
    s->bytes = static_cast<size_t>(depth) * STACK_ENTRY_BYTES;
    historyBytes += s->bytes;
    checkBounds();
}

void beginStepGroup(void)
{
    if (groupDepth++ == 0)
        groupHasRecord = false;
}

void endStepGroup(void)
{
    if (groupDepth > 0 && --groupDepth == 0)
        groupHasRecord = false;
}

void undoStep(void)
{
    if (doneSteps == 0)
        return;
    // A paste that goes on after an undo begins a new step.
    groupHasRecord = false;
    for (;;) {
        Step *s = recordAt(doneCount - 1);
        undoRecord(s, newestSerial());
        doneCount--;
        if (s->startsStep)
            break;
    }
    doneSteps--;
    undoneSteps++;
}

void redoStep(void)
{
    if (undoneSteps == 0)
        return;
    groupHasRecord = false;
    do {
        redoRecord(recordAt(doneCount));
        doneCount++;
    } while (doneCount < recordCount && !recordAt(doneCount)->startsStep);
    undoneSteps--;
    doneSteps++;
}

int getLastArgCount(void)
{
    return lastArgs.count;
}

const Number *peekLastArg(int i)
{
    return lastArgAt(i);
}

void setHistoryRecording(bool on)
{
    if (!on)
        clearHistory();
    recording = on;
}

void clearHistory(void)
{
    releaseLastArgs();
    for (int32_t i = 0; i < recordCount; i++)
        freeStep(recordAt(i), i < doneCount);
    recordCount = doneCount = doneSteps = undoneSteps = 0;
    ringStart = 0;
    firstSerial = 1;
    historyBytes = 0;
    groupHasRecord = false;
}

int getUndoStepCount(void)
{
    return doneSteps;
}

int getRedoStepCount(void)
{
    return undoneSteps;
}

size_t getHistoryBytes(void)
{
    return historyBytes;
}
